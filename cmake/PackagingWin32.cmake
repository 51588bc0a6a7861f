# Install rules and packages of the Windows programs, included from cmake/Packaging.cmake in the
# Windows build. One flat folder: Vellumix.exe, vellumix-cli.exe, LICENSE.txt and README.txt.
# `cmake --install build/win32` puts it in build/win32/Vellumix (or under --prefix); `cpack` wraps
# the same files into Vellumix-<version>-win32-setup.exe (NSIS) and Vellumix-<version>-win32.zip.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  # The default would be the host's /usr/local, where a Windows program has no business.
  set(CMAKE_INSTALL_PREFIX ${PROJECT_BINARY_DIR}/Vellumix CACHE PATH "Install folder" FORCE)
endif()

set(_vx_programs vellumix-cli)
if(TARGET vellumix)
  list(PREPEND _vx_programs vellumix)
endif()
install(TARGETS ${_vx_programs} RUNTIME DESTINATION .)
# The shipped copies are always stripped (the build tree keeps its symbols for debugging):
# Vellumix.exe is less than half its size without them. strip stamps a PE file with the time it
# runs unless SOURCE_DATE_EPOCH says otherwise; the link's time keeps the installer's, the zip's
# and an installed copy byte for byte the same.
foreach(_vx_program ${_vx_programs})
  install(CODE "file(TIMESTAMP \"$<TARGET_FILE:${_vx_program}>\" _vx_linked %s UTC)
    execute_process(COMMAND \${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=\${_vx_linked}
      \"${CMAKE_STRIP}\" --strip-all
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${_vx_program}>\"
      COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

# Notepad-friendly copies of the licence and the readme: CRLF line ends, .txt names.
set(_vx_docs ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${_vx_docs}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/resources/win32/README.txt.in ${_vx_docs}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${_vx_docs}/LICENSE.txt ${_vx_docs}/README.txt DESTINATION .)

# ---- the installer and the zip ------------------------------------------------------------
# Values reach the NSIS script exactly as written here, backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Vellumix)
set(CPACK_PACKAGE_VENDOR ${VELLUMIX_PUBLISHER})
set(CPACK_PACKAGE_VERSION ${VELLUMIX_DISPLAY_VERSION})
set(CPACK_PACKAGE_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(CPACK_PACKAGE_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(CPACK_PACKAGE_VERSION_PATCH ${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${VELLUMIX_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${_vx_docs}/LICENSE.txt)
set(CPACK_PACKAGE_FILE_NAME Vellumix-${VELLUMIX_DISPLAY_VERSION}-win32)
# The installer's own name (…-setup.exe) is set per generator, when cpack runs.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackWin32Options.cmake)

# C:\Program Files\Vellumix, and one uninstall key, "Vellumix", whatever the version, so that a
# newer installer finds and removes an older one.
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vellumix)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vellumix)
set(CPACK_NSIS_PACKAGE_NAME "Vellumix ${VELLUMIX_DISPLAY_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME Vellumix)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_URL_INFO_ABOUT ${VELLUMIX_HOMEPAGE})
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/win32/vellumix.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/win32/vellumix.ico)
if(TARGET vellumix)
  # The Start-menu shortcut, beside the uninstaller's, to the program in the install folder
  # itself (CPACK_PACKAGE_EXECUTABLES would look in bin\).
  set(CPACK_NSIS_CREATE_ICONS_EXTRA
      "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\Vellumix.lnk' '$INSTDIR\\Vellumix.exe'")
  set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$MUI_TEMP\\Vellumix.lnk'")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME Vellumix.exe)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN Vellumix.exe)

  # "Open with" for the picture types the program converts: a ProgID of its own, named in each
  # extension's OpenWithProgids, and the application's own key listing the same types. The
  # extension keys are shared with every other program, so the uninstaller takes out only its
  # value, and the keys themselves only when nothing else is left in them.
  set(_vx_progid Vellumix.Image)
  set(_vx_open "'\"$INSTDIR\\Vellumix.exe\" \"%1\"'")
  set(_vx_classes "Software\\Classes")
  set(_vx_app "${_vx_classes}\\Applications\\Vellumix.exe")
  set(_vx_install
    "WriteRegStr SHCTX '${_vx_classes}\\${_vx_progid}' '' 'Vellumix image'"
    "WriteRegStr SHCTX '${_vx_classes}\\${_vx_progid}\\DefaultIcon' '' '$INSTDIR\\Vellumix.exe,0'"
    "WriteRegStr SHCTX '${_vx_classes}\\${_vx_progid}\\shell\\open\\command' '' ${_vx_open}"
    "WriteRegStr SHCTX '${_vx_app}' 'FriendlyAppName' 'Vellumix'"
    "WriteRegStr SHCTX '${_vx_app}\\shell\\open\\command' '' ${_vx_open}")
  # App Paths, beside the uninstall entry in the same root: Win+R "Vellumix" starts the program.
  list(APPEND _vx_install "WriteRegStr SHCTX '\${VX_APP_PATHS}' '' '$INSTDIR\\Vellumix.exe'")
  set(_vx_uninstall
    "DeleteRegKey SHCTX '\${VX_APP_PATHS}'"
    "DeleteRegKey SHCTX '${_vx_classes}\\${_vx_progid}'"
    "DeleteRegKey SHCTX '${_vx_app}'"
    "!insertmacro VX_DELETE_KEY_IF_EMPTY '${_vx_classes}\\Applications'")
  foreach(_vx_ext gif jpg jpeg jpe bmp png tif tiff)
    set(_vx_key "${_vx_classes}\\.${_vx_ext}")
    list(APPEND _vx_install
      "WriteRegStr SHCTX '${_vx_key}\\OpenWithProgids' '${_vx_progid}' ''"
      "WriteRegStr SHCTX '${_vx_app}\\SupportedTypes' '.${_vx_ext}' ''")
    list(APPEND _vx_uninstall
      "DeleteRegValue SHCTX '${_vx_key}\\OpenWithProgids' '${_vx_progid}'"
      "!insertmacro VX_DELETE_KEY_IF_EMPTY '${_vx_key}\\OpenWithProgids'"
      "!insertmacro VX_DELETE_KEY_IF_EMPTY '${_vx_key}'")
  endforeach()
  # Explorer rereads the associations.
  set(_vx_notify "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
  list(APPEND _vx_install "${_vx_notify}")
  list(APPEND _vx_uninstall "${_vx_notify}")
else()
  set(_vx_install "")
  set(_vx_uninstall "")
endif()
# The version as numbers and the folder, beside the uninstall entry's DisplayVersion and
# Publisher; they go with that key.
set(_vx_uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
list(APPEND _vx_install
  "WriteRegDWORD SHCTX '${_vx_uninstall_key}' 'VersionMajor' ${PROJECT_VERSION_MAJOR}"
  "WriteRegDWORD SHCTX '${_vx_uninstall_key}' 'VersionMinor' ${PROJECT_VERSION_MINOR}"
  "WriteRegStr SHCTX '${_vx_uninstall_key}' 'InstallLocation' '$INSTDIR'"
  # What Add/Remove Programs shows as the size: the install folder's files, in KiB.
  "\${GetSize} '$INSTDIR' '/S=0K' $0 $1 $2"
  "IntFmt $0 '0x%08X' $0"
  "WriteRegDWORD SHCTX '${_vx_uninstall_key}' 'EstimatedSize' $0"
  # The install folder on the user's PATH, for vellumix-cli (the page's box).
  "!insertmacro VX_ADD_TO_PATH '${_vx_uninstall_key}'")
list(JOIN _vx_install "\n" CPACK_NSIS_EXTRA_INSTALL_COMMANDS)
list(PREPEND _vx_uninstall "!insertmacro VX_REMOVE_LAUNCHER"
     "!insertmacro VX_REMOVE_FROM_PATH '${_vx_uninstall_key}'")
list(JOIN _vx_uninstall "\n" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS)
# setup.exe's own version block: the fields of the programs' blocks, in the same Chinese string
# table (0x0804), so that Explorer's Properties say what the installer installs and who made it.
set(_vx_setup_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(_vx_setup_name "${CPACK_PACKAGE_FILE_NAME}-setup.exe")
string(JOIN "\n" CPACK_NSIS_DEFINES
  "!define MUI_STARTMENUPAGE_DEFAULTFOLDER Vellumix"
  "!include LogicLib.nsh"
  "!include FileFunc.nsh"
  "!define VX_VERSION_NUMBERS ${_vx_setup_version}"
  "!define VX_DISPLAY_VERSION `${VELLUMIX_DISPLAY_VERSION}`"
  "!define VX_PUBLISHER `${VELLUMIX_PUBLISHER}`"
  "!define VX_COPYRIGHT `${VELLUMIX_COPYRIGHT_LINE}`"
  "!define VX_SETUP_NAME `${_vx_setup_name}`"
  "; Deletes a key that holds no subkey, no named value and no default value."
  "!macro VX_DELETE_KEY_IF_EMPTY KEY"
  "  ClearErrors"
  "  EnumRegKey $0 SHCTX `\${KEY}` 0"
  "  EnumRegValue $1 SHCTX `\${KEY}` 0"
  "  ReadRegStr $2 SHCTX `\${KEY}` ''"
  "  \${If} `$0$1$2` == ''"
  "    DeleteRegKey SHCTX `\${KEY}`"
  "  \${EndIf}"
  "!macroend"
  "!define VX_REGISTRY_KEY ${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}"
  "!include /CHARSET=UTF8 `${PROJECT_SOURCE_DIR}/cmake/NSIS.vellumix.nsh`"
  "; The installer keeps its folder under Software\\<publisher>; the uninstaller removes that key"
  "; after the commands above have run, so the publisher's key, empty then, goes last."
  "Function un.onUninstSuccess"
  "  !insertmacro VX_DELETE_KEY_IF_EMPTY 'Software\\${VELLUMIX_PUBLISHER}'"
  "FunctionEnd")

# No upgrade and no uninstall while the installed program runs (cmake/NSIS.vellumix.nsh).
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro VX_BEFORE_INSTALL")

# CMake's own NSIS template, with the hooks of cmake/NSIS.vellumix.nsh put in: the checks at
# the start of the installer and of the uninstaller, the installer's copy as Uninstall.exe (so
# that its exit status tells whether it uninstalled), an upgrade that stops when the old copy's
# uninstall failed, and the question in the installer's language. cpack looks for
# NSIS.template.in in CPACK_MODULE_PATH first.
set(_vx_cmake_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
file(READ ${_vx_cmake_template} _vx_template)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_vx_cmake_template})
function(_vx_hook old new)
  string(FIND "${_vx_template}" "${old}" _vx_at)
  if(_vx_at EQUAL -1)
    message(FATAL_ERROR "CMake's NSIS template has no \"${old}\" to hook into")
  endif()
  string(REPLACE "${old}" "${new}" _vx_template "${_vx_template}")
  set(_vx_template "${_vx_template}" PARENT_SCOPE)
endfunction()
set(_vx_uninstaller "\"$INSTDIR\\@CPACK_NSIS_UNINSTALL_NAME@.exe\"")
_vx_hook("Function .onInit\n" "Function .onInit\n  !insertmacro VX_INSTALLER_INIT\n")
_vx_hook("Function un.onInit\n" "Function un.onInit\n  !insertmacro VX_UNINSTALLER_INIT\n")
_vx_hook("WriteUninstaller ${_vx_uninstaller}" "CopyFiles /SILENT \"$EXEPATH\" ${_vx_uninstaller}")
# The old copy's uninstaller tells by its exit status whether it removed that copy.
_vx_hook("ExecWait '\"$0\" /S _?=$3' ;Do not copy the uninstaller to a temp file\n\n  IfErrors uninst_failed inst"
         "ExecWait '\"$0\" /S _?=$3' $R9\n  IfErrors uninst_failed\n  StrCmp $R9 0 inst uninst_failed")
_vx_hook("\"Uninstall failed.\"\n  Abort" "\"Uninstall failed.\" /SD IDOK\n  SetErrorLevel 2\n  Quit")
_vx_hook(";--------------------------------\n;Reserve Files"
         "!insertmacro VX_LANG_STRINGS\n\n;--------------------------------\n;Reserve Files")
# The pages in Simplified Chinese on a Chinese system and in English on any other: NSIS takes the
# language of the system's own (or, failing that, one of the same primary language, so Chinese
# for a Traditional Chinese system), and the first loaded for the rest. CMake's template loads
# some sixty.
set(_vx_first_language "  !insertmacro MUI_LANGUAGE \"English\" ;first language is the default language\n")
set(_vx_last_language "  !insertmacro MUI_LANGUAGE \"Welsh\"\n")
string(FIND "${_vx_template}" "${_vx_first_language}" _vx_from)
string(FIND "${_vx_template}" "${_vx_last_language}" _vx_to)
if(_vx_from EQUAL -1 OR _vx_to LESS _vx_from)
  message(FATAL_ERROR "CMake's NSIS template has no list of languages to replace")
endif()
string(LENGTH "${_vx_last_language}" _vx_length)
math(EXPR _vx_length "${_vx_to} + ${_vx_length} - ${_vx_from}")
string(SUBSTRING "${_vx_template}" ${_vx_from} ${_vx_length} _vx_languages)
_vx_hook("${_vx_languages}"
         "  !insertmacro MUI_LANGUAGE \"English\"\n  !insertmacro MUI_LANGUAGE \"SimpChinese\"\n")
# The licence shown without an agreement, and the PATH page once the folder is chosen.
_vx_hook("  @CPACK_NSIS_LICENSE_PAGE@\n" "  !insertmacro VX_LICENSE_PAGE_TEXTS\n  @CPACK_NSIS_LICENSE_PAGE@\n")
_vx_hook("  !insertmacro MUI_PAGE_STARTMENU Application $STARTMENU_FOLDER\n"
         "  !insertmacro MUI_PAGE_STARTMENU Application $STARTMENU_FOLDER\n\n  Page custom VX_PathPage VX_PathPageLeave\n")
# The section whose size the installer corrects for Uninstall.exe (VX_INSTALLER_INIT).
_vx_hook("Section \"-Core installation\"\n" "Section \"-Core installation\" VX_SECTION_CORE\n")
# NoRepair and NoModify as the DWORDs Windows reads (the template writes strings).
set(_vx_template_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@")
foreach(_vx_value NoRepair NoModify)
  _vx_hook("  Push \"${_vx_value}\"\n  Push \"1\"\n  Call ConditionalAddToRegistry\n"
           "  WriteRegDWORD SHCTX \"${_vx_template_key}\" \"${_vx_value}\" 1\n")
endforeach()
# The template's uninstaller would also take "$INSTDIR\bin" out of the user's PATH, an entry
# this installer never adds; the uninstaller takes out only the one it noted
# (VX_REMOVE_FROM_PATH).
_vx_hook("    Call un.RemoveFromPath\n" "")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/nsis/NSIS.template.in "${_vx_template}")
set(CPACK_MODULE_PATH ${PROJECT_BINARY_DIR}/packaging/nsis ${CMAKE_MODULE_PATH})

include(CPack)
