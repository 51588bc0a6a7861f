# Install rules and packages. The Linux build: the window program and the command-line tool in
# bin/, the desktop entry, the hicolor icons, the AppStream metainfo, the manual page and the
# licence; `cmake --install` puts them under any prefix; `cpack -G DEB` in the build folder wraps
# the same files, under /usr, into vellumix_<version>_<arch>.deb. The Windows build has its own
# rules, installer and zip in cmake/PackagingWin32.cmake.

# The packages carry VELLUMIX_DISPLAY_VERSION (CMakeLists.txt), the version the programs print,
# so that `apt list vellumix`, `vellumix-cli --version`, the metainfo release and Add/Remove
# Programs all say the same.

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWin32.cmake)
  return()
endif()

include(GNUInstallDirs)

# The desktop entry, the icons and the metainfo are all named after VELLUMIX_APP_ID. On Wayland it
# is also the app id a desktop matches the running window against
# (QGuiApplication::setDesktopFileName).
set(VELLUMIX_PACKAGE_MAINTAINER "The Vellumix developers <vellumix@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(_vx_resources ${PROJECT_SOURCE_DIR}/resources)

# The desktop entry, the metainfo and the manual pages, with the app id and the version filled
# in; tests/packaging checks these copies.
set(_vx_metadata ${PROJECT_BINARY_DIR}/metadata)
configure_file(${_vx_resources}/linux/vellumix.desktop.in ${_vx_metadata}/${VELLUMIX_APP_ID}.desktop
               @ONLY)
configure_file(${_vx_resources}/linux/vellumix.metainfo.xml.in
               ${_vx_metadata}/${VELLUMIX_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cli/vellumix-cli.1.in ${_vx_metadata}/vellumix-cli.1 @ONLY)
configure_file(${_vx_resources}/linux/vellumix.1.in ${_vx_metadata}/vellumix.1 @ONLY)
# Debian keeps a package's documents under its package name, not the CMake project's.
set(_vx_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumix)

install(TARGETS vellumix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog go in compressed, as man-db and Debian expect; -n keeps the name
# and time out of the gzip header, so the same text gives the same package bytes.
set(_vx_gz_dir ${PROJECT_BINARY_DIR}/packaging)
set(_vx_gz_files "")
function(_vx_gzip source name)
  set(out ${_vx_gz_dir}/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_vx_gz_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${_vx_gz_dir}/${name}
    COMMAND gzip -9nf ${_vx_gz_dir}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(_vx_gz_files ${_vx_gz_files} ${out} PARENT_SCOPE)
endfunction()

_vx_gzip(${_vx_metadata}/vellumix-cli.1 vellumix-cli.1)
_vx_gzip(${_vx_resources}/linux/changelog changelog)
install(FILES ${_vx_gz_dir}/vellumix-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_vx_gz_dir}/changelog.gz DESTINATION ${_vx_docdir})
# The copyright file in Debian's machine-readable form, its licence text taken from LICENSE: the
# "Copyright (c)" line becomes the Copyright field, the rest the Expat licence's paragraph
# (each line indented by one space, an empty line written " .").
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _vx_license_lines)
set(VELLUMIX_LICENSE_BODY "")
string(REGEX REPLACE "^Copyright \\(c\\) " "" VELLUMIX_COPYRIGHT "${VELLUMIX_COPYRIGHT_LINE}")
set(_vx_after_copyright OFF)
foreach(line IN LISTS _vx_license_lines)
  if(line STREQUAL VELLUMIX_COPYRIGHT_LINE)
    set(_vx_after_copyright ON)
  elseif(_vx_after_copyright AND (VELLUMIX_LICENSE_BODY OR NOT line STREQUAL ""))
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND VELLUMIX_LICENSE_BODY " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" VELLUMIX_LICENSE_BODY "${VELLUMIX_LICENSE_BODY}")
configure_file(${_vx_resources}/linux/copyright.in ${_vx_metadata}/copyright @ONLY)
install(FILES ${_vx_metadata}/copyright DESTINATION ${_vx_docdir})

if(TARGET vellumix)
  install(TARGETS vellumix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  _vx_gzip(${_vx_metadata}/vellumix.1 vellumix.1)
  install(FILES ${_vx_gz_dir}/vellumix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_vx_metadata}/${VELLUMIX_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${_vx_metadata}/${VELLUMIX_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  install(FILES ${_vx_resources}/linux/vellumix.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vellumix)
  # hicolor/<N>x<N>/apps/<id>.png, committed and scaled from resources/icon/vellumix.png.
  install(DIRECTORY ${_vx_resources}/icon/hicolor
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons
          FILES_MATCHING PATTERN "*.png")
  # The window maps its Windows font names itself; this file makes the same mapping for other
  # programs and font tools. It goes where Debian keeps configurations that are available but
  # not enabled: enabling it (a link in /etc/fonts/conf.d) would change every program's fonts,
  # so that is left to the administrator.
  file(GLOB _vx_fontconf ${_vx_resources}/fonts/*.conf)
  if(_vx_fontconf)
    install(FILES ${_vx_fontconf} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fontconfig/conf.avail)
  endif()
endif()
add_custom_target(vellumix_compressed_docs ALL DEPENDS ${_vx_gz_files})

# A stripping install (`cmake --install --strip`, cpack) also drops the compilers' version notes
# (.comment) that `strip` keeps, as Debian's own packages do (dh_strip).
set(_vx_programs vellumix-cli)
if(TARGET vellumix)
  list(APPEND _vx_programs vellumix)
endif()
foreach(_vx_program ${_vx_programs})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${_vx_program}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# ---- Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumix)
set(CPACK_PACKAGE_VENDOR ${VELLUMIX_PUBLISHER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${VELLUMIX_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert any image to Base64 text for web pages")
# Debian shows the long description as typed, so it is wrapped here, under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vellumix turns an image file (GIF, JPEG, BMP, PNG or TIFF) into a Base64"
  "data: URI, the text form in which an image can be written straight into a"
  "web page or a style sheet."
  ""
  "The window program lets you browse for a file, generate the text and copy"
  "it to the clipboard; vellumix-cli prints the same text for any number of"
  "files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-[^/]*/")

set(CPACK_DEBIAN_PACKAGE_VERSION ${VELLUMIX_DISPLAY_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELLUMIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# dpkg-shlibdeps reads the binaries and names the runtime libraries they link (libqt6widgets6,
# libqt6gui6, libqt6core6, libstdc++6, libc6 ...) with the lowest versions that work; the packages
# below are loaded at run time, so no linker sees them: the xcb platform plugin without which the
# window cannot open, and the fonts its captions and result box ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vellumix)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-microhei, fonts-liberation")
  # The window on a Wayland desktop (Debian's GNOME) runs natively with Qt's Wayland plugin.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
endif()

include(CPack)
