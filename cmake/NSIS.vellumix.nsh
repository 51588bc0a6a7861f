; Vellumix's own parts of the installer, included by the NSIS script that cpack writes from
; CMake's template (patched in cmake/PackagingWin32.cmake, which says where each macro goes).
!include LogicLib.nsh

; setup.exe's own version block: the fields of the programs' blocks, in the same Chinese string
; table (0x0804, Unicode), so that Explorer's Properties say what it installs and who made it.
VIProductVersion ${VX_VERSION_NUMBERS}
VIFileVersion ${VX_VERSION_NUMBERS}
VIAddVersionKey /LANG=2052 CompanyName "${VX_PUBLISHER}"
VIAddVersionKey /LANG=2052 FileDescription "Vellumix ${VX_DISPLAY_VERSION} 安装程序"
VIAddVersionKey /LANG=2052 FileVersion "${VX_DISPLAY_VERSION}"
VIAddVersionKey /LANG=2052 InternalName "Vellumix-setup"
VIAddVersionKey /LANG=2052 LegalCopyright "${VX_COPYRIGHT}"
VIAddVersionKey /LANG=2052 OriginalFilename "${VX_SETUP_NAME}"
VIAddVersionKey /LANG=2052 ProductName "Vellumix"
VIAddVersionKey /LANG=2052 ProductVersion "${VX_DISPLAY_VERSION}"

; The installed Uninstall.exe is a copy of the installer. NSIS's own uninstaller starts a copy
; of itself from the temporary folder and ends at once with status 0, before that copy has
; even looked at the install: a script that runs `Uninstall.exe /S` could never learn that it
; refused. This copy of the installer makes its checks first and ends with status 2 when they
; fail; only then does it write the uninstaller to a temporary folder and start it on the
; install folder. It waits for it (and ends with its status) only when the caller asked for
; that with _?=, as NSIS's own uninstaller does; otherwise it ends at once, so that the
; uninstaller can remove this file too.
!define VX_UNINSTALLER_NAME "Uninstall.exe"
; Tells the uninstaller that Uninstall.exe waits for it, and so cannot be removed yet.
!define VX_WAITED "/WAITED"

; Sets $R0 to 1 when the program FILE is running. Windows (and Wine) refuse to open a running
; program's file for writing; opening it changes nothing in it. A file that is not there runs
; nothing.
!macro VX_CHECK_RUNNING FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $R1 "${FILE}" a
    ${If} ${Errors}
      StrCpy $R0 1
    ${Else}
      FileClose $R1
    ${EndIf}
  ${EndIf}
!macroend

; Waits until neither program of the install folder DIR runs: asks the user to close it
; (Retry/Cancel). A silent run cannot ask: it ends at once with status 2, and so does a Cancel,
; before anything of the install has been touched.
!macro VX_WAIT_UNTIL_CLOSED DIR
  ${Do}
    StrCpy $R0 0
    !insertmacro VX_CHECK_RUNNING "${DIR}\Vellumix.exe"
    !insertmacro VX_CHECK_RUNNING "${DIR}\vellumix-cli.exe"
    ${If} $R0 == 0
      ${Break}
    ${EndIf}
    StrCpy $R5 "${DIR}"
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(VX_RUNNING)" /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

; First thing in the installer's .onInit. Run as the installed Uninstall.exe, the installer
; uninstalls (see above) and ends there.
!macro VX_INSTALLER_INIT
  ${If} $EXEFILE == "${VX_UNINSTALLER_NAME}"
    StrCpy $INSTDIR $EXEDIR
    !insertmacro VX_WAIT_UNTIL_CLOSED "$INSTDIR"
    ; A folder of its own: $PLUGINSDIR goes when this copy ends.
    GetTempFileName $R2
    Delete "$R2"
    CreateDirectory "$R2"
    WriteUninstaller "$R2\${VX_UNINSTALLER_NAME}"
    ; The uninstaller's working folder too, rather than the one it removes.
    SetOutPath "$R2"
    StrCpy $R3 ""
    ${If} ${Silent}
      StrCpy $R3 "/S "
    ${EndIf}
    Push $CMDLINE
    Push "_?="
    Call StrStr
    Pop $R4
    ; _?= must come last: the rest of the command line is the folder, spaces and all.
    ClearErrors
    ${If} $R4 == ""
      StrCpy $R4 0
      Exec '"$R2\${VX_UNINSTALLER_NAME}" $R3_?=$INSTDIR'
      ${If} ${Errors}
        StrCpy $R4 2
      ${EndIf}
    ${Else}
      ExecWait '"$R2\${VX_UNINSTALLER_NAME}" $R3${VX_WAITED} _?=$INSTDIR' $R4
      ${If} ${Errors}
        StrCpy $R4 2
      ${EndIf}
      ; The uninstaller waited for has ended. One only started keeps its folder, as the copy
      ; NSIS's own uninstaller starts does.
      Delete "$R2\${VX_UNINSTALLER_NAME}"
      RMDir "$R2"
    ${EndIf}
    SetErrorLevel $R4
    Quit
  ${EndIf}
  ; An upgrade replaces the files of the copy that is registered.
  ReadRegStr $R2 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\${VX_REGISTRY_KEY}" \
    "InstallLocation"
  ${If} $R2 != ""
    !insertmacro VX_WAIT_UNTIL_CLOSED "$R2"
  ${EndIf}
!macroend

; First thing in the uninstaller's un.onInit, for an uninstaller started by other means than
; the installed Uninstall.exe (an older installer's upgrade passes _?= itself).
!macro VX_UNINSTALLER_INIT
  !insertmacro VX_WAIT_UNTIL_CLOSED "$INSTDIR"
!macroend

; In the uninstaller's section, before it removes its files: Uninstall.exe, which started it,
; may take a moment to end; its file can be removed only then.
!macro VX_REMOVE_LAUNCHER
  Push $CMDLINE
  Push "${VX_WAITED}"
  Call un.StrStr
  Pop $R0
  ${If} $R0 == ""
    ${For} $R1 1 50
      ClearErrors
      Delete "$INSTDIR\${VX_UNINSTALLER_NAME}"
      ${IfNot} ${Errors}
        ${Break}
      ${EndIf}
      Sleep 100
    ${Next}
  ${EndIf}
!macroend

; Before the installer writes its files, into the folder that may have been chosen on the
; folder page.
!macro VX_BEFORE_INSTALL
  !insertmacro VX_WAIT_UNTIL_CLOSED "$INSTDIR"
!macroend

; After the languages are loaded: the question in the installer's language.
!macro VX_LANG_STRINGS
  LangString VX_RUNNING ${LANG_ENGLISH} \
    "Vellumix is running from $R5.$\r$\n$\r$\nClose it, then click Retry."
  LangString VX_RUNNING ${LANG_SIMPCHINESE} \
    "Vellumix 正在运行（$R5）。$\r$\n$\r$\n请先关闭它，再点“重试”。"
  LangString VX_RUNNING ${LANG_TRADCHINESE} \
    "Vellumix 正在執行（$R5）。$\r$\n$\r$\n請先關閉它，再按「重試」。"
!macroend
