# Install rules and packages. The Linux build: the window program and the command-line tool in
# bin/, the desktop entry, the hicolor icons, the AppStream metainfo, the manual page and the
# licence; `cmake --install` puts them under any prefix; `cpack -G DEB` in the build folder wraps
# the same files, under /usr, into two packages: vellumix-cli_<version>_<arch>.deb (the command-line
# tool and its manual page, install component "cli") and vellumix_<version>_<arch>.deb (the window
# program with its desktop entry, icons and metainfo, component "window", which depends on the
# first). The Windows build has its own rules, installer and zip in cmake/PackagingWin32.cmake.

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
# Debian keeps a package's documents under its package name, not the CMake project's: each of the
# two packages has its own copy of the copyright file and the changelog.
set(_vx_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc)

install(TARGETS vellumix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)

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
install(FILES ${_vx_gz_dir}/vellumix-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${_vx_resources}/linux/vellumix-cli.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vellumix-cli COMPONENT cli)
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
set(_vx_packages cli:vellumix-cli)
if(TARGET vellumix)
  list(APPEND _vx_packages window:vellumix)
endif()
foreach(_vx_package ${_vx_packages})
  string(REGEX REPLACE ":.*" "" _vx_component ${_vx_package})
  string(REGEX REPLACE ".*:" "" _vx_name ${_vx_package})
  install(FILES ${_vx_metadata}/copyright ${_vx_gz_dir}/changelog.gz
          DESTINATION ${_vx_docdir}/${_vx_name} COMPONENT ${_vx_component})
endforeach()

if(TARGET vellumix)
  install(TARGETS vellumix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  _vx_gzip(${_vx_metadata}/vellumix.1 vellumix.1)
  install(FILES ${_vx_gz_dir}/vellumix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
  install(FILES ${_vx_metadata}/${VELLUMIX_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT window)
  install(FILES ${_vx_metadata}/${VELLUMIX_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT window)
  install(FILES ${_vx_resources}/linux/vellumix.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vellumix COMPONENT window)
  # hicolor/<N>x<N>/apps/<id>.png, committed and scaled from resources/icon/vellumix.png.
  install(DIRECTORY ${_vx_resources}/icon/hicolor
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons
          COMPONENT window FILES_MATCHING PATTERN "*.png")
  # The window maps its Windows font names itself; this file makes the same mapping for other
  # programs and font tools. It goes where Debian keeps configurations that are available but
  # not enabled: enabling it (a link in /etc/fonts/conf.d) would change every program's fonts,
  # so that is left to the administrator.
  file(GLOB _vx_fontconf ${_vx_resources}/fonts/*.conf)
  if(_vx_fontconf)
    install(FILES ${_vx_fontconf} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fontconfig/conf.avail
            COMPONENT window)
  endif()
endif()
add_custom_target(vellumix_compressed_docs ALL DEPENDS ${_vx_gz_files})

# A stripping install (`cmake --install --strip`, cpack) also drops the compilers' version notes
# (.comment) that `strip` keeps, as Debian's own packages do (dh_strip).
set(_vx_programs cli:vellumix-cli)
if(TARGET vellumix)
  list(APPEND _vx_programs window:vellumix)
endif()
foreach(_vx_program ${_vx_programs})
  string(REGEX REPLACE ":.*" "" _vx_component ${_vx_program})
  string(REGEX REPLACE ".*:" "" _vx_program ${_vx_program})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${_vx_program}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${_vx_component})
endforeach()

# ---- Debian packages ------------------------------------------------------------------------
# One package per install component: vellumix-cli needs nothing but the C and C++ runtimes, so a
# server or a CI image installs it without Qt, X or fonts; vellumix, the window, depends on it at
# the same version.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumix)
set(CPACK_PACKAGE_VENDOR ${VELLUMIX_PUBLISHER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${VELLUMIX_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/build-[^/]*/")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME vellumix-cli)
if(TARGET vellumix)
  list(APPEND CPACK_COMPONENTS_ALL window)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME vellumix)
  set(CPACK_COMPONENT_WINDOW_DEPENDS cli)
  # "vellumix-cli (= <version>)" in the window's Depends.
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
endif()

# Debian shows a long description as typed, so each is wrapped here, under 80 columns; its first
# line is the package's summary. (CPack would put CPACK_PACKAGE_DESCRIPTION_SUMMARY, one for both,
# before each unless it is CPack's own default: so it is left at that.)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
string(JOIN "\n" CPACK_DEBIAN_CLI_DESCRIPTION
  "print images and web fonts as Base64 data: URIs"
  "vellumix-cli turns image and font files into data: URIs, the text form in"
  "which a file can be written straight into a web page or a style sheet:"
  "GIF, JPEG, BMP, PNG, TIFF, WebP, AVIF, ICO and SVG images (SVG"
  "percent-encoded when that is shorter), and the web fonts WOFF2, WOFF, TTF,"
  "OTF and EOT. It prints one URI per file, or writes each as a CSS url(), a"
  "CSS rule, an HTML <img> or JSON, and can inline the images and fonts an"
  "HTML page or a style sheet refers to."
  ""
  "It needs no graphical libraries. The window program is in the package"
  "vellumix.")
string(JOIN "\n" CPACK_DEBIAN_WINDOW_DESCRIPTION
  "convert any image to Base64 text for web pages"
  "Vellumix turns an image file (GIF, JPEG, BMP, PNG or TIFF) into a Base64"
  "data: URI, the text form in which an image can be written straight into a"
  "web page or a style sheet. Its window lets you browse for a file, generate"
  "the text and copy it to the clipboard."
  ""
  "The command-line tool vellumix-cli, which this package depends on, reads"
  "more: WebP, AVIF, ICO and SVG images too, and the web fonts WOFF2, WOFF,"
  "TTF, OTF and EOT.")

set(CPACK_DEBIAN_PACKAGE_VERSION ${VELLUMIX_DISPLAY_VERSION})
# Both are built from the one source, whose changelog both packages carry.
set(CPACK_DEBIAN_PACKAGE_SOURCE vellumix)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELLUMIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# dpkg-shlibdeps reads each package's binary and names the runtime libraries it links
# (libstdc++6 and libc6 for the command-line tool; libqt6widgets6, libqt6gui6, libqt6core6 too for
# the window) with the lowest versions that work; the packages below are loaded at run time, so
# no linker sees them: the xcb platform plugin without which the window cannot open, and the
# fonts its captions and result box ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vellumix)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-microhei, fonts-liberation")
  # The window on a Wayland desktop (Debian's GNOME) runs natively with Qt's Wayland plugin.
  set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-wayland")
endif()

include(CPack)
