# Debian's hardening flags for the Linux build, as dpkg-buildflags gives them to every package of
# the distribution: _FORTIFY_SOURCE, the stack protector, format checks, and relro with bindnow
# at link time. They go on every target of the build, as a distribution build sets them through
# CFLAGS and LDFLAGS, because the programs link the project's static libraries: a library built
# without them would put unchecked calls into the packaged binaries.
# The optimisation level and debug information stay the build type's (-O3, no -g in Release).
option(VELLUMIX_DPKG_BUILDFLAGS "Build with the flags dpkg-buildflags gives (hardening=+all)" ON)
if(WIN32 OR VELLUMIX_SANITIZE OR NOT VELLUMIX_DPKG_BUILDFLAGS)
  return()
endif()
find_program(VELLUMIX_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(NOT VELLUMIX_DPKG_BUILDFLAGS_PROGRAM)
  message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
  return()
endif()

# Run from the source folder, so -ffile-prefix-map maps it to "." and no build path is recorded.
function(_vx_dpkg_buildflags var flag)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${VELLUMIX_DPKG_BUILDFLAGS_PROGRAM} --get ${flag}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(out UNIX_COMMAND "${out}")
  list(FILTER out EXCLUDE REGEX "^-(O[0-9sgz]?|g[0-9]*)$")
  set(${var} ${out} PARENT_SCOPE)
endfunction()

_vx_dpkg_buildflags(_vx_cppflags CPPFLAGS)
_vx_dpkg_buildflags(_vx_cxxflags CXXFLAGS)
_vx_dpkg_buildflags(_vx_ldflags LDFLAGS)
add_compile_options(${_vx_cppflags} ${_vx_cxxflags})
add_link_options(${_vx_ldflags})
message(STATUS "dpkg-buildflags: ${_vx_cppflags} ${_vx_cxxflags} | ${_vx_ldflags}")
