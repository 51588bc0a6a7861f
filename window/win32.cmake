# The Windows program Vellumix.exe: Form1 on the Win32 backend, with its icons, version block and
# manifest. Included from window/CMakeLists.txt in the Windows build.
enable_language(RC)

add_library(vellumix_win32_window STATIC ${PROJECT_SOURCE_DIR}/platform/win32_window.cpp
                                         ${PROJECT_SOURCE_DIR}/platform/win32_resultbox.cpp)
target_link_libraries(vellumix_win32_window PUBLIC vellumix_resultmodel comctl32 comdlg32 gdi32
                                                   shell32 user32)
target_include_directories(vellumix_win32_window PUBLIC ${PROJECT_SOURCE_DIR})

set(res ${PROJECT_SOURCE_DIR}/resources/win32)
add_executable(Vellumix WIN32 main.cpp ${res}/vellumix.rc)
target_link_libraries(Vellumix PRIVATE vellumix_window vellumix_win32_window)
set_target_properties(Vellumix PROPERTIES OUTPUT_NAME Vellumix)
# A 100 MB picture's result, its text and its clipboard copy take about 1 GB at once: let a
# 64-bit Windows give the 32-bit program 4 GB of address space instead of 2.
target_link_options(Vellumix PRIVATE -Wl,--large-address-aware)
# windres reads the .rc as UTF-8 (its #pragma code_page) and finds the icons and manifest beside it.
set_source_files_properties(${res}/vellumix.rc PROPERTIES
  OBJECT_DEPENDS "${res}/vellumix.manifest;${res}/vellumix.ico;${res}/vellumix-window.ico")
