; Vellumix's own parts of the installer, included by the NSIS script that cpack writes from
; CMake's template (patched in cmake/PackagingWin32.cmake, which says where each macro goes).
!include LogicLib.nsh

; setup.exe's own version block: the fields of the programs' blocks, in the same Chinese string
; table (0x0804, Unicode), so that Explorer's Properties say what it installs and who made it.
; The installed Uninstall.exe is this same file (see below), and NSIS gives an installer and its
; uninstaller one version block (!uninstfinalize only runs a command on the uninstaller, to sign
; it): so the description says both things the file does, and the original name is setup's.
VIProductVersion ${VX_VERSION_NUMBERS}
VIFileVersion ${VX_VERSION_NUMBERS}
VIAddVersionKey /LANG=2052 CompanyName "${VX_PUBLISHER}"
VIAddVersionKey /LANG=2052 FileDescription "Vellumix ${VX_DISPLAY_VERSION} 安装和卸载程序"
VIAddVersionKey /LANG=2052 FileVersion "${VX_DISPLAY_VERSION}"
VIAddVersionKey /LANG=2052 InternalName "Vellumix-setup"
VIAddVersionKey /LANG=2052 LegalCopyright "${VX_COPYRIGHT}"
VIAddVersionKey /LANG=2052 OriginalFilename "${VX_SETUP_NAME}"
VIAddVersionKey /LANG=2052 ProductName "Vellumix"
VIAddVersionKey /LANG=2052 ProductVersion "${VX_DISPLAY_VERSION}"

; The line at the foot of every page: the program's name, not NSIS's. (CMake's
; CPACK_NSIS_BRANDING_TEXT always asks for a /TRIM option, which makensis has only on Windows.)
BrandingText "Vellumix ${VX_DISPLAY_VERSION}"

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
  ; The Location page's "Space required" counts the files the script holds; Uninstall.exe, a
  ; copy of this very file, is added here, in KiB rounded up as NSIS counts the others.
  FileOpen $R2 "$EXEPATH" r
  FileSeek $R2 0 END $R3
  FileClose $R2
  IntOp $R3 $R3 + 1023
  IntOp $R3 $R3 / 1024
  SectionGetSize ${VX_SECTION_CORE} $R2
  IntOp $R2 $R2 + $R3
  SectionSetSize ${VX_SECTION_CORE} $R2
  ; The PATH page's box is ticked at first, and a silent install adds to the PATH too.
  StrCpy $VX_ADD_TO_PATH 1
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

; ---- the install folder on the user's PATH
; HKCU\Environment's Path is read and written whole, as text of NSIS's own strings, which hold
; NSIS_MAX_STRLEN characters with the terminating NUL (1024 in Debian's build); ReadRegStr gives a
; longer value as an empty string. A Path that does not fit, as it is or with the folder added,
; is left exactly as it was, with a message, rather than cut. Its type is kept: REG_EXPAND_SZ
; stays unexpanded (%USERPROFILE%\bin stays so), a REG_SZ stays REG_SZ. The entry added is noted
; in the uninstall key, so that the uninstaller takes out that one entry and nothing else, and
; nothing at all when the folder was on the PATH already.
!include nsDialogs.nsh
!include WinMessages.nsh
!define /math VX_PATH_MAX ${NSIS_MAX_STRLEN} - 1
!define VX_PATH_NOTE "AddedToPath"
Var VX_ADD_TO_PATH
Var VX_PATH_BOX

; The page with the box, after the folder is chosen.
Function VX_PathPage
  !insertmacro MUI_HEADER_TEXT "$(VX_PATH_TITLE)" "$(VX_PATH_SUBTITLE)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 48u "$(VX_PATH_TEXT)"
  Pop $0
  ${NSD_CreateCheckbox} 0 56u 100% 12u "$(VX_PATH_BOX_TEXT)"
  Pop $VX_PATH_BOX
  ${If} $VX_ADD_TO_PATH == 1
    ${NSD_Check} $VX_PATH_BOX
  ${EndIf}
  nsDialogs::Show
FunctionEnd

; Keeps the box's state when the page is left (Back or Next).
Function VX_PathPageLeave
  ${NSD_GetState} $VX_PATH_BOX $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $VX_ADD_TO_PATH 1
  ${Else}
    StrCpy $VX_ADD_TO_PATH 0
  ${EndIf}
FunctionEnd

!macro VX_PATH_FUNCTIONS UN
; Reads the user's Path: $R0 its text, $R6 its type (1 REG_SZ, 2 REG_EXPAND_SZ, 0 when there is
; none), $R7 its length in characters; $R5 is 1 when it is there but could not be read whole.
Function ${UN}VX_PathRead
  StrCpy $R0 ""
  StrCpy $R5 0
  StrCpy $R6 0
  StrCpy $R7 0
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000001, w "Environment", i 0, i 0x20019, *p .R8) i .R9'
  ${If} $R9 == 0
    ; The type, and the size in bytes, the terminating NUL included when it was stored.
    System::Call 'advapi32::RegQueryValueExW(p R8, w "Path", p 0, *i .R6, p 0, *i .R7) i .R9'
    System::Call 'advapi32::RegCloseKey(p R8)'
  ${EndIf}
  ${If} $R9 != 0
    ; No Path at all.
    StrCpy $R6 0
    StrCpy $R7 0
    Return
  ${EndIf}
  IntOp $R7 $R7 / 2
  ${If} $R6 != 1
  ${AndIf} $R6 != 2
    StrCpy $R5 1
    Return
  ${EndIf}
  ClearErrors
  ReadRegStr $R0 HKCU "Environment" "Path"
  StrLen $R8 $R0
  ; Whatever was read must be the whole value: its length, or one less for the NUL.
  IntOp $R9 $R7 - $R8
  ${If} ${Errors}
  ${OrIf} $R9 > 1
    StrCpy $R5 1
  ${EndIf}
  StrCpy $R7 $R8
FunctionEnd

; Finds the entry $R1 among the ;-separated entries of $R0, whatever the case, as Windows compares
; names: $R2 is the index of its first character (-1 when it is not there), $R3 the index just
; past it.
Function ${UN}VX_PathFind
  StrLen $R8 $R0
  StrCpy $R2 -1
  StrCpy $R9 0
  StrCpy $R3 0
  ${Do}
    StrCpy $R4 $R0 1 $R3
    ${If} $R4 == ";"
    ${OrIf} $R3 >= $R8
      IntOp $R4 $R3 - $R9
      StrCpy $R4 $R0 $R4 $R9
      ${If} $R4 == $R1
        StrCpy $R2 $R9
        ${Break}
      ${EndIf}
      IntOp $R9 $R3 + 1
    ${EndIf}
    ${If} $R3 >= $R8
      ${Break}
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
FunctionEnd

; Writes $R0 as the user's Path, of the type $R6, or removes the value when $R0 is empty; then
; tells the running programs (Explorer among them, which starts the next command prompt) that
; the environment changed.
Function ${UN}VX_PathWrite
  ${If} $R0 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${ElseIf} $R6 == 1
    WriteRegStr HKCU "Environment" "Path" $R0
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" $R0
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!macroend
!insertmacro VX_PATH_FUNCTIONS ""
!insertmacro VX_PATH_FUNCTIONS "un."

; In the installer's section, with the uninstall key written: adds $INSTDIR to the user's Path
; when the box was ticked (always in a silent run), at its end.
!macro VX_ADD_TO_PATH KEY
  ${If} $VX_ADD_TO_PATH == 1
    Call VX_PathRead
    StrCpy $R1 $INSTDIR
    Call VX_PathFind
    ${If} $R2 == -1
      StrCpy $R1 "$INSTDIR\"
      Call VX_PathFind
    ${EndIf}
    StrLen $R8 $INSTDIR
    IntOp $R8 $R8 + $R7
    IntOp $R8 $R8 + 1
    ${If} $R5 != 1
    ${AndIf} $R2 != -1
      ; On the PATH already: nothing to add, and nothing for the uninstaller to take out.
    ${ElseIf} $R5 == 1
    ${OrIf} $R8 > ${VX_PATH_MAX}
      DetailPrint "$(VX_PATH_TOO_LONG)"
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(VX_PATH_TOO_LONG)" /SD IDOK
    ${Else}
      ${If} $R0 == ""
        StrCpy $R0 $INSTDIR
      ${Else}
        StrCpy $R4 $R0 1 -1
        ${If} $R4 == ";"
          ; The Path's own trailing ; stays last.
          StrCpy $R0 "$R0$INSTDIR;"
        ${Else}
          StrCpy $R0 "$R0;$INSTDIR"
        ${EndIf}
      ${EndIf}
      ${If} $R6 == 0
        StrCpy $R6 2
      ${EndIf}
      Call VX_PathWrite
      WriteRegStr SHCTX "${KEY}" "${VX_PATH_NOTE}" $INSTDIR
    ${EndIf}
  ${EndIf}
!macroend

; In the uninstaller's section, before the uninstall key goes: takes out of the user's Path the
; entry the installer added, with one ; beside it, and leaves every other entry as it is.
!macro VX_REMOVE_FROM_PATH KEY
  ReadRegStr $R1 SHCTX "${KEY}" "${VX_PATH_NOTE}"
  ${If} $R1 != ""
    Call un.VX_PathRead
    ${If} $R5 == 1
      DetailPrint "$(VX_PATH_TOO_LONG_UN)"
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(VX_PATH_TOO_LONG_UN)" /SD IDOK
    ${Else}
      Call un.VX_PathFind
      ${If} $R2 != -1
        ${If} $R3 < $R7
          ; An entry follows: the ; after this one goes with it.
          IntOp $R3 $R3 + 1
        ${ElseIf} $R2 > 0
          ; The last entry: the ; before it goes.
          IntOp $R2 $R2 - 1
        ${EndIf}
        StrCpy $R4 $R0 $R2
        StrCpy $R0 $R0 "" $R3
        StrCpy $R0 "$R4$R0"
        Call un.VX_PathWrite
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; App Paths: Win+R (and ShellExecute) finds Vellumix.exe by its name, "Vellumix".
!define VX_APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths\Vellumix.exe"

; The licence page without an agreement: the MIT licence asks nothing of whoever installs the
; program, so the page shows it, and its button is Next.
!macro VX_LICENSE_PAGE_TEXTS
  !define MUI_PAGE_HEADER_TEXT "$(VX_LICENSE_TITLE)"
  !define MUI_PAGE_HEADER_SUBTEXT "$(VX_LICENSE_SUBTITLE)"
  !define MUI_LICENSEPAGE_TEXT_TOP "$(VX_LICENSE_TOP)"
  !define MUI_LICENSEPAGE_TEXT_BOTTOM "$(VX_LICENSE_BOTTOM)"
  !define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!macroend

; After the languages are loaded: Vellumix's own texts in each of them.
!macro VX_LANG_STRINGS
  LangString VX_RUNNING ${LANG_ENGLISH} \
    "Vellumix is running from $R5.$\r$\n$\r$\nClose it, then click Retry."
  LangString VX_RUNNING ${LANG_SIMPCHINESE} \
    "Vellumix 正在运行（$R5）。$\r$\n$\r$\n请先关闭它，再点“重试”。"
  LangString VX_LICENSE_TITLE ${LANG_ENGLISH} "Licence"
  LangString VX_LICENSE_TITLE ${LANG_SIMPCHINESE} "许可证"
  LangString VX_LICENSE_SUBTITLE ${LANG_ENGLISH} "The terms under which Vellumix is shared."
  LangString VX_LICENSE_SUBTITLE ${LANG_SIMPCHINESE} "Vellumix 的分发条款。"
  LangString VX_LICENSE_TOP ${LANG_ENGLISH} "Vellumix is free software under the MIT licence:"
  LangString VX_LICENSE_TOP ${LANG_SIMPCHINESE} "Vellumix 是依照 MIT 许可证发布的自由软件："
  LangString VX_LICENSE_BOTTOM ${LANG_ENGLISH} \
    "The licence asks nothing of you to install or use the program. Click Next to continue."
  LangString VX_LICENSE_BOTTOM ${LANG_SIMPCHINESE} \
    "安装或使用本程序无须接受任何条件。请点击“下一步”继续。"
  LangString VX_PATH_TITLE ${LANG_ENGLISH} "Command prompt"
  LangString VX_PATH_TITLE ${LANG_SIMPCHINESE} "命令提示符"
  LangString VX_PATH_SUBTITLE ${LANG_ENGLISH} "Choose whether vellumix-cli runs from any command prompt."
  LangString VX_PATH_SUBTITLE ${LANG_SIMPCHINESE} "选择是否可在任意命令提示符中运行 vellumix-cli。"
  LangString VX_PATH_TEXT ${LANG_ENGLISH} \
    "The command-line tool vellumix-cli is installed in $INSTDIR.$\r$\n$\r$\nWith the box ticked, that folder is added to your PATH, so that a new command prompt runs the tool by its name alone. Uninstalling takes it out again."
  LangString VX_PATH_TEXT ${LANG_SIMPCHINESE} \
    "命令行工具 vellumix-cli 将安装在 $INSTDIR。$\r$\n$\r$\n勾选下面的选项后，该文件夹会加入你的 PATH，新打开的命令提示符只需输入名字即可运行它；卸载时会再把它移除。"
  LangString VX_PATH_BOX_TEXT ${LANG_ENGLISH} "Add $INSTDIR to my PATH"
  LangString VX_PATH_BOX_TEXT ${LANG_SIMPCHINESE} "将 $INSTDIR 加入我的 PATH"
  LangString VX_PATH_TOO_LONG ${LANG_ENGLISH} \
    "Your PATH is too long for this installer to change safely (it handles up to ${VX_PATH_MAX} characters), so it was left as it was.$\r$\n$\r$\nTo run vellumix-cli by its name, add this folder to your PATH yourself:$\r$\n$INSTDIR"
  LangString VX_PATH_TOO_LONG ${LANG_SIMPCHINESE} \
    "你的 PATH 太长（本安装程序最多能处理 ${VX_PATH_MAX} 个字符），无法安全地修改，因此保持原样。$\r$\n$\r$\n如需直接输入名字运行 vellumix-cli，请自行把下面的文件夹加入 PATH：$\r$\n$INSTDIR"
  LangString VX_PATH_TOO_LONG_UN ${LANG_ENGLISH} \
    "Your PATH is too long for the uninstaller to change safely (it handles up to ${VX_PATH_MAX} characters), so it was left as it was.$\r$\n$\r$\nRemove this folder from it yourself:$\r$\n$R1"
  LangString VX_PATH_TOO_LONG_UN ${LANG_SIMPCHINESE} \
    "你的 PATH 太长（卸载程序最多能处理 ${VX_PATH_MAX} 个字符），无法安全地修改，因此保持原样。$\r$\n$\r$\n请自行从中移除下面的文件夹：$\r$\n$R1"
!macroend
