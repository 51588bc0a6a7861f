# Cross build of the 32-bit Windows program with Debian's mingw-w64 (i686, posix threads so
# that std::thread and std::mutex are there for the tests). The .exe files run under Wine,
# through cmake/wine-run, when ctest runs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(VELLUMIX_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VELLUMIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELLUMIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELLUMIX_MINGW_PREFIX}-windres)
set(CMAKE_AR ${VELLUMIX_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELLUMIX_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${VELLUMIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime goes into each .exe, so Vellumix.exe needs no DLL beside it.
# Each function in its own section, so that the linker drops what no one calls.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections")

# ctest (and gtest's test discovery) run every .exe through Wine in a prefix of this build.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;--prefix=${CMAKE_BINARY_DIR}/wineprefix")
