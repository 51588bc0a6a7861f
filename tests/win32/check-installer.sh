#!/usr/bin/env bash
# Builds the Windows installer and zip with cpack, then checks them as a Windows user would meet
# them, in a fresh Wine prefix: the zip's files, a silent install (/S) with its files, Start-menu
# shortcut, uninstall entry and "Open with" keys, the installed program opening its window
# through the registered command; while it runs, an upgrade and the uninstaller that refuse
# (at once with /S, after asking without it) and leave the install alone; once it has ended, a
# second install over the first, and a silent uninstall that leaves the prefix's files and
# registry exactly as they were before the install, other programs' keys included.
# Before all that, the pages as a user meets them (in Simplified Chinese on a Chinese system, in
# English on another) and an install through them with the PATH box cleared; after it, the user's
# PATH in the forms it takes (none, REG_SZ, with the folder on it already, too long to change),
# each through an install and an uninstall.
# Usage: check-installer.sh CPACK BUILD_DIR WORK_DIR WINE_RUN DIALOG_TEXTS SETTING_LISTENER
#   DIALOG_TEXTS: tests/win32/dialog_texts.cpp, which reads a page's texts and presses its buttons;
#   SETTING_LISTENER: tests/win32/setting_listener.cpp, which hears WM_SETTINGCHANGE.
set -u
cpack=$1 build=$2 work=$3 wine_run=$4 dialog_texts=$5 setting_listener=$6
version=${VELLUMIX_VERSION:?the version the build gives the programs, set by ctest}
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
tmp=$work/tmp  # version_block.sh's scratch folder
source "$(dirname "$0")/version_block.sh"
export LC_ALL=C.UTF-8 WINEDEBUG=-all
# Wine's desktop integration writes menu entries and icons under these: here they point into the
# test's folder, which must stay empty, so that nothing lands in the user's desktop folders.
export XDG_DATA_HOME=$work/xdg/data XDG_CONFIG_HOME=$work/xdg/config

rm -rf "$work"
mkdir -p "$work" "$work/tmp"
if ! "$cpack" -G "NSIS;ZIP" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
setup=$work/out/Vellumix-$version-win32-setup.exe
zip=$work/out/Vellumix-$version-win32.zip
check "installer Vellumix-$version-win32-setup.exe" test -f "$setup"
check "zip Vellumix-$version-win32.zip" test -f "$zip"
[ -f "$setup" ] && [ -f "$zip" ] || finish installer
# setup.exe's own version block, with the programs' fields and the same string table.
# Uninstall.exe is a copy of it, so the description names both.
check_version_block "$setup" "Vellumix $version 安装和卸载程序" Vellumix-setup "${setup##*/}"

# ---- the zip: one folder with the two programs, the licence and the readme
shipped=(LICENSE.txt README.txt Vellumix.exe vellumix-cli.exe)
check "zip holds exactly the shipped files in one folder" test \
  "$(unzip -Z1 "$zip" | grep -v '/$' | sort)" = "$(printf "Vellumix-$version-win32/%s\n" "${shipped[@]}" | sort)"
unzip -q "$zip" -d "$work/zip"
portable=$work/zip/Vellumix-$version-win32
for exe in Vellumix.exe vellumix-cli.exe; do
  check "$exe stripped" bash -c '! i686-w64-mingw32-objdump -h "$1" | grep -qE "\.debug_|\.stab"' _ "$portable/$exe"
  check "$exe has no symbol table" bash -c 'i686-w64-mingw32-nm "$1" 2>&1 | grep -q "no symbols"' _ "$portable/$exe"
done
check "README.txt names the version" bash -c 'head -1 "$1" | grep -q "Vellumix $2"' _ "$portable/README.txt" "$version"
check "text files have CRLF line ends" bash -c '! grep -qv $'"'"'\r$'"'"' "$1" "$2"' _ "$portable/README.txt" "$portable/LICENSE.txt"
sample=$work/sample.png
head -c 1000 /dev/urandom >"$sample"
{ printf 'data:image/png;base64,'; base64 -w0 "$sample"; echo; } >"$work/want"

# ---- a fresh prefix and a private X server for the window
xvfb_start 1024x768x24 || { check "Xvfb started" false; finish installer; }
# wine-run makes the prefix as every window test has it (fonts, no Mono or Gecko), in
# <prefix>-display for a program with a display; the steps below then call Wine directly in it,
# with wine-run's settings, one Wine server for them all.
"$wine_run" --prefix="$work/wine" --display cmd /c exit >/dev/null 2>&1
export WINEPREFIX=$work/wine-display WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
prefix=$WINEPREFIX
trap 'wineserver -k 2>/dev/null; xvfb_stop' EXIT
w() { wine "$@"; }
# Runs a program to its end, and whatever it started too (the uninstaller finishes in a copy
# of itself).
w_wait() { wine "$@" && wineserver -w; }
query() {  # query KEY VALUE: the value's data, or nothing; VALUE (Default) is the key's own
  local which=(/v "$2")
  [ "$2" = "(Default)" ] && which=(/ve)
  w reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name && $2 ~ /^REG_/ { sub(/^[ ]*[^ ]+[ ]+REG_[A-Z_]+[ ]+/, ""); print; exit }'
}
has_value() { w reg query "$1" /v "$2" >/dev/null 2>&1; }

# Keys another program left for two of the types: they must survive both the install and the
# uninstall.
w reg add 'HKLM\Software\Classes\.png' /ve /d pngfile /f >/dev/null 2>&1
w reg add 'HKLM\Software\Classes\.jpg\OpenWithProgids' /v Other.Image /d "" /f >/dev/null 2>&1

# What the uninstall must come back to: every file of the prefix but its temporary folders (where
# the uninstaller runs a copy of itself), and the machine's and the user's registry, the user's
# environment (PATH) among it.
snapshot() {  # snapshot NAME
  (cd "$prefix/drive_c" && find . -path './users/*/Temp' -prune -o -print | sort) >"$work/$1.files"
  : >"$work/$1.reg"
  for root in 'HKLM\Software' 'HKCU\Software' 'HKCU\Environment'; do
    w reg export "$root" 'C:\snapshot.reg' /y >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$prefix/drive_c/snapshot.reg" | tr -d '\r' >>"$work/$1.reg"
    rm -f "$prefix/drive_c/snapshot.reg"
  done
}
# The user's PATH: an entry of their own before the install folder and one in the form Windows
# itself writes, to be expanded when a program starts.
user_path() {  # the user's Path as TYPE|VALUE, or nothing when there is none
  w reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' |
    sed -nE 's/^ +Path +(REG_[A-Z_]+) +(.*)$/\1|\2/p; s/^ +Path +(REG_[A-Z_]+)$/\1|/p'
}
set_path() {  # set_path TYPE VALUE, or set_path none
  if [ "$1" = none ]; then
    w reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1
  else
    w reg add 'HKCU\Environment' /v Path /t "$1" /d "$2" /f >/dev/null 2>&1
  fi
}
own_path='C:\before;%USERPROFILE%\bin'
set_path REG_EXPAND_SZ "$own_path"
snapshot before
folder='C:\Program Files\Vellumix'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellumix'

# ---- the pages. Wine takes the system's language from the locale, made here from glibc's
# sources (the locales package) into the test's folder.
mkdir -p "$work/locale"
for l in zh_CN de_DE; do
  check "locale $l.UTF-8 made" localedef -i "$l" -f UTF-8 "$work/locale/$l.UTF-8"
done
texts() { LC_ALL=C.UTF-8 wine "$dialog_texts" "$@" 2>/dev/null | tr -d '\r'; }
# Waits until the installer's window, titled TITLE, shows a page with the line LINE, and keeps
# that page's texts in $work/page.txt.
page_with() {  # page_with TITLE LINE
  local tries=0
  while [ $((tries += 1)) -le 150 ]; do
    texts "$1" >"$work/page.txt" && grep -qxF -- "$2" "$work/page.txt" && return 0
    sleep 0.2
  done
  echo "no page with \"$2\"; the last one read:"
  cat "$work/page.txt"
  return 1
}
on_page() { grep -qxF -- "$1" "$work/page.txt"; }
press() { texts "$1" "$2" >/dev/null; }  # press TITLE BUTTON

# A German system gets English, not German (which NSIS has too), nor Chinese.
LOCPATH=$work/locale LC_ALL=de_DE.UTF-8 wine "$setup" >/dev/null 2>&1 &
gui=$!
title="Vellumix $version Setup"
check "German system: the welcome page in English" page_with "$title" "Welcome to Vellumix $version Setup"
check "German system: the title in English" test "$(head -1 "$work/page.txt")" = "$title"
wineserver -k 2>/dev/null
wait "$gui" 2>/dev/null

# A Chinese system gets Simplified Chinese, page by page, and the program's own name where NSIS
# would name itself; the install goes through them, with the PATH box cleared.
LOCPATH=$work/locale LC_ALL=zh_CN.UTF-8 wine "$setup" >/dev/null 2>&1 &
gui=$!
title="Vellumix $version 安装"
next="下一步(&N) >"
check "Chinese system: the welcome page" page_with "$title" "欢迎使用 Vellumix $version 安装程序"
check "Chinese system: the title" test "$(head -1 "$work/page.txt")" = "$title"
press "$title" "$next"
check "licence page" page_with "$title" "许可证"
check "branding: the program's name, not NSIS's" on_page "Vellumix $version"
check "branding: no Nullsoft" bash -c '! grep -qi nullsoft "$1"' _ "$work/page.txt"
check "licence page: MIT, and no agreement asked" bash -c \
  'grep -q "^MIT License" "$1" && ! grep -q "我接受" "$1"' _ "$work/page.txt"
check "licence page: its button is Next" on_page "$next"
press "$title" "$next"
check "folder page" page_with "$title" "选择安装位置"
required=$(sed -nE 's/^所需空间: ([0-9.]+) MB$/\1/p' "$work/page.txt")
press "$title" "$next"
check "Start-menu page" page_with "$title" "选择开始菜单文件夹"
press "$title" "$next"
box="将 $folder 加入我的 PATH"
check "PATH page, its box ticked" page_with "$title" "$box [x]"
check "PATH page: what the box does" on_page "命令提示符"
press "$title" "$box"
check "PATH page: the box cleared" page_with "$title" "$box [ ]"
press "$title" "安装(&I)"
check "finish page" page_with "$title" "完成(&F)"
# Its box would start the program.
run_box=$(sed -n 's/ \[x\]$//p' "$work/page.txt" | head -1)
[ -n "$run_box" ] && press "$title" "$run_box"
press "$title" "完成(&F)"
tries=0
while kill -0 "$gui" 2>/dev/null && [ $((tries += 1)) -le 300 ]; do sleep 0.1; done
check "installer through its pages ends with 0" wait "$gui"
wineserver -w
dir=$prefix/drive_c/Program\ Files/Vellumix
# What the folder page said would be needed is what was installed, Uninstall.exe included
# (NSIS shows a tenth of a MiB).
installed_kib=$(($(cat "$dir"/* 2>/dev/null | wc -c) / 1024))
check "folder page: space required ${required:-?} MB, the $installed_kib KiB installed" awk \
  -v r="${required:-0}" -v k="$installed_kib" 'BEGIN { d = r - k / 1024; exit !(d > -0.1 && d < 0.1) }'
check "PATH box cleared: the user's PATH as it was" test "$(user_path)" = "REG_EXPAND_SZ|$own_path"
check "PATH box cleared: no entry noted for the uninstaller" test -z "$(query "$uninstall_key" AddedToPath)"
check "uninstall after the install through the pages" w_wait "$prefix/drive_c/Program Files/Vellumix/Uninstall.exe" /S
snapshot pages
check "after the pages' install and its uninstall: files as before" cmp -s "$work/before.files" "$work/pages.files"
diff "$work/before.files" "$work/pages.files"
check "after the pages' install and its uninstall: registry as before" cmp -s "$work/before.reg" "$work/pages.reg"
diff "$work/before.reg" "$work/pages.reg"

# Starts the listener for WM_SETTINGCHANGE, its lines in $work/NAME.settings, and waits until it
# listens. It ends at the first "Environment", so that w_wait does not wait for it longer.
listen() {  # listen NAME
  local tries=0
  : >"$work/$1.settings"
  w "$setting_listener" "Z:$(tr / '\\' <<<"$work/$1.settings")" >"$work/$1.listener.log" 2>&1 &
  until grep -qx ready "$work/$1.settings"; do
    [ $((tries += 1)) -le 300 ] || return 1
    sleep 0.1
  done
}
announced() { grep -qx Environment "$work/$1.settings"; }

# ---- silent install
check "listening for WM_SETTINGCHANGE" listen install
check "installer /S exits 0" w_wait "$setup" /S
check "the PATH's change announced (WM_SETTINGCHANGE, Environment)" announced install
check "installed files" test "$(cd "$dir" 2>/dev/null && ls | sort)" = \
  "$(printf '%s\n' "${shipped[@]}" Uninstall.exe | sort)"
for f in "${shipped[@]}"; do
  check "installed $f equals the zip's" cmp -s "$dir/$f" "$portable/$f"
done
lnk="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vellumix/Vellumix.lnk"
check "Start-menu shortcut" test -f "$lnk"
check "shortcut points at the installed program" grep -aqF 'C:\Program Files\Vellumix\Vellumix.exe' "$lnk"

program='"C:\Program Files\Vellumix\Vellumix.exe"'
while IFS='|' read -r name want; do
  check "uninstall entry $name" test "$(query "$uninstall_key" "$name")" = "$want"
done <<EOT
DisplayName|Vellumix
DisplayVersion|$version
Publisher|The Vellumix developers
VersionMajor|0x${version%%.*}
VersionMinor|0x0
InstallLocation|C:\Program Files\Vellumix
DisplayIcon|C:\Program Files\Vellumix\Vellumix.exe
UninstallString|"C:\Program Files\Vellumix\Uninstall.exe"
EOT
# The size Add/Remove Programs shows: the install folder's files, in KiB (NSIS rounds each down).
kib=$(($(cat "$dir"/* | wc -c) / 1024))
size=$(($(query "$uninstall_key" EstimatedSize)))
check "uninstall entry EstimatedSize $size KiB, the installed $kib KiB" \
  test "$size" -ge $((kib - 8)) -a "$size" -le $((kib + 1))
# No Modify and no Repair buttons: DWORDs, as Windows reads them.
for name in NoModify NoRepair; do
  check "uninstall entry $name a DWORD 1" bash -c \
    'wine reg query "$1" /v "$2" | tr -d "\r" | grep -qE "^ +$2 +REG_DWORD +0x1$"' _ "$uninstall_key" "$name"
done
app_paths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Vellumix.exe'
check "App Paths names the installed program" \
  test "$(query "$app_paths" '(Default)')" = 'C:\Program Files\Vellumix\Vellumix.exe'

# The install folder on the user's PATH, last, the entries before it as they were and the type
# kept; a new command prompt (a new process, which reads the registry's PATH) finds the tool.
check "the user's PATH: the folder added after the user's entries" \
  test "$(user_path)" = "REG_EXPAND_SZ|$own_path;$folder"
check "the entry noted for the uninstaller" test "$(query "$uninstall_key" AddedToPath)" = "$folder"
cli_version() { w cmd /c "vellumix-cli --version" 2>/dev/null | tr -d '\r'; }
check "vellumix-cli --version from a new command prompt" test "$(cli_version)" = "vellumix-cli $version"

# "Open with", as the shell reads it: through HKEY_CLASSES_ROOT.
check "ProgID opens the file with the program" \
  test "$(query 'HKCR\Vellumix.Image\shell\open\command' '(Default)')" = "$program \"%1\""
check "application key opens the file with the program" \
  test "$(query 'HKCR\Applications\Vellumix.exe\shell\open\command' '(Default)')" = "$program \"%1\""
for ext in gif jpg jpeg jpe bmp png tif tiff; do
  check ".$ext OpenWithProgids names Vellumix.Image" has_value "HKCR\\.$ext\\OpenWithProgids" Vellumix.Image
  check ".$ext among the supported types" has_value 'HKCR\Applications\Vellumix.exe\SupportedTypes' ".$ext"
done
check "another program's .png type kept" test "$(query 'HKCR\.png' '(Default)')" = pngfile

# ---- the installed program, started as "Open with" starts it: the registered command, the
# file's path in place of %1.
command=$(query 'HKCR\Vellumix.Image\shell\open\command' '(Default)')
exe=$(sed -E 's/^"([^"]*)".*/\1/' <<<"$command")
w "$exe" "Z:$(tr / '\\' <<<"$sample")" >"$work/vellumix.log" 2>&1 &
app=$!
window_shows() { timeout 60 xdotool search --sync --onlyvisible --name "^Vellumix$" >/dev/null; }
check "installed Vellumix.exe opens its window" window_shows
# Win+R "Vellumix", which is ShellExecute's: found through App Paths alone, with the PATH that
# the new process reads taken back to the user's own for the while.
set_path REG_EXPAND_SZ "$own_path"
# (In the background: a name ShellExecute cannot find leaves its error box open.)
w start Vellumix >/dev/null 2>&1 &
starter=$!
two_windows() {
  local tries=0
  until [ "$(xdotool search --onlyvisible --name '^Vellumix$' 2>/dev/null | wc -l)" -ge 2 ]; do
    [ $((tries += 1)) -le 300 ] || return 1
    sleep 0.2
  done
}
check "Win+R Vellumix (App Paths) opens a second window" two_windows
kill "$starter" 2>/dev/null
set_path REG_EXPAND_SZ "$own_path;$folder"

# ---- while the installed program runs, neither an upgrade nor the uninstaller may touch the
# install: each fails, and leaves every file and the uninstall entry as they were. They end
# without starting anything, so no wineserver -w here: that would wait for Vellumix.exe too.
installed() {  # every file of the install folder with its checksum, and the uninstall entry
  (cd "$dir" && sha256sum -- *) 2>&1
  query "$uninstall_key" DisplayVersion
  query "$uninstall_key" UninstallString
}
# The upgrade here is the same version, whose files are the installed ones byte for byte: a
# line added to the readme shows whether it was written again.
printf 'Edited after the install.\r\n' >>"$dir/README.txt"
uninstaller=$(query "$uninstall_key" UninstallString | tr -d '"')
fails_silently() { ! wine "$1" /S; }
# Without /S each asks to close the program, in a Retry/Cancel box under the installer's title.
# Enter (Retry) with the program still running asks again, changing nothing; Escape (Cancel)
# then ends the run with a failure.
setup_window() {  # setup_window [OTHER_THAN]: the id of a visible window of the installer's
  local id tries=0
  while [ $((tries += 1)) -le 600 ]; do
    id=$(xdotool search --onlyvisible --name "^Vellumix $version Setup$" 2>/dev/null |
      grep -vx "${1:-none}" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
asks_and_fails_on_cancel() {
  wine "$1" >/dev/null 2>&1 &
  local run=$! box tries=0
  box=$(setup_window) || return 1
  # There is no window manager to give the box the focus: the keys go where it is set.
  xdotool windowfocus --sync "$box" key Return
  box=$(setup_window "$box") || return 1
  xdotool windowfocus --sync "$box" key Escape
  while kill -0 "$run" 2>/dev/null && [ $((tries += 1)) -le 600 ]; do sleep 0.1; done
  ! kill -0 "$run" 2>/dev/null && ! wait "$run"
}
for exe in "$setup" "$uninstaller"; do
  name=${exe##*[/\\]}
  for how in fails_silently asks_and_fails_on_cancel; do
    installed >"$work/installed.before"
    check "$name $how while Vellumix.exe runs" "$how" "$exe"
    installed >"$work/installed.after"
    check "$name $how: the install as it was" cmp -s "$work/installed.before" "$work/installed.after"
    diff "$work/installed.before" "$work/installed.after"
  done
done
check "Vellumix.exe still runs" window_shows
wineserver -k 2>/dev/null
wait "$app" 2>/dev/null
converts() { w "$dir/vellumix-cli.exe" "Z:$(tr / '\\' <<<"$sample")" 2>/dev/null | tr -d '\r' | cmp -s - "$work/want"; }
check "installed vellumix-cli.exe converts a file" converts

# ---- installing again over the installed copy: the installer removes it first, silently
check "second install /S exits 0" w_wait "$setup" /S
check "installed files after the second install" test "$(cd "$dir" 2>/dev/null && ls | sort)" = \
  "$(printf '%s\n' "${shipped[@]}" Uninstall.exe | sort)"
check "uninstall entry after the second install" test "$(query "$uninstall_key" DisplayVersion)" = "$version"

# ---- silent uninstall, through the command Add/Remove Programs runs. Another program has put
# an entry of its own after Vellumix's meanwhile: the uninstall takes out Vellumix's entry alone.
set_path REG_EXPAND_SZ "$own_path;$folder;D:\after"
check "listening for WM_SETTINGCHANGE" listen uninstall
check "uninstaller /S exits 0" w_wait "$uninstaller" /S
check "the PATH's change announced by the uninstaller" announced uninstall
check "uninstall entry removed" test -z "$(query "$uninstall_key" DisplayName)"
check "the user's PATH: the folder's entry taken out, every other entry kept" \
  test "$(user_path)" = "REG_EXPAND_SZ|$own_path;D:\after"
check "vellumix-cli no longer found by a new command prompt" test -z "$(cli_version)"
set_path REG_EXPAND_SZ "$own_path"
snapshot after
check "every installed file removed" cmp -s "$work/before.files" "$work/after.files"
diff "$work/before.files" "$work/after.files"
check "registry as before the install" cmp -s "$work/before.reg" "$work/after.reg"
diff "$work/before.reg" "$work/after.reg"
check "nothing written to the desktop folders" test -z "$(find "$work/xdg" -type f 2>/dev/null)"
find "$work/xdg" -type f 2>/dev/null

# ---- the user's PATH in its other forms, each through a silent install and uninstall: what the
# install leaves (TYPE|VALUE, nothing for no Path at all), and the uninstall gives back the PATH
# as it was before. A PATH with the folder on it already is not touched, nor one too long for
# NSIS's strings (1023 characters and the NUL here), as it is or with the folder added: it would
# be cut.
path_of() {  # path_of LENGTH: a PATH of entries of its own, LENGTH characters long
  local p='C:\first' i=0
  while [ $((${#p} + 11)) -le $(($1 - 5)) ]; do
    i=$((i + 1))
    p+=$(printf ';C:\\dir%04d' "$i")
  done
  p+=';D:\'
  while [ ${#p} -lt "$1" ]; do p+=x; done
  echo "$p"
}
while IFS='|' read -r case type value want; do
  set_path "$type" "$value"
  before_path=$(user_path)
  check "$case: install /S" w_wait "$setup" /S
  check "$case: the user's PATH after the install" test "$(user_path)" = "$want"
  check "$case: uninstall /S" w_wait "$uninstaller" /S
  check "$case: the user's PATH after the uninstall as before" test "$(user_path)" = "$before_path"
done <<EOT
no PATH|none||REG_EXPAND_SZ|$folder
REG_SZ, ending in ;|REG_SZ|C:\before;|REG_SZ|C:\before;$folder;
the folder on it already|REG_EXPAND_SZ|$folder\;C:\x|REG_EXPAND_SZ|$folder\;C:\x
1023 characters with the folder, as many as fit|REG_EXPAND_SZ|$(path_of 997)|REG_EXPAND_SZ|$(path_of 997);$folder
1024 with the folder, one too many|REG_EXPAND_SZ|$(path_of 998)|REG_EXPAND_SZ|$(path_of 998)
1108 characters, too long to read|REG_EXPAND_SZ|$(path_of 1108)|REG_EXPAND_SZ|$(path_of 1108)
EOT
# A PATH grown too long since the install: the uninstaller leaves it as it is, entry and all.
set_path REG_EXPAND_SZ "$own_path"
check "PATH grown too long: install /S" w_wait "$setup" /S
grown="$(path_of 1108);$folder"
set_path REG_EXPAND_SZ "$grown"
check "PATH grown too long: uninstall /S" w_wait "$uninstaller" /S
check "PATH grown too long: left as it was by the uninstall" test "$(user_path)" = "REG_EXPAND_SZ|$grown"
finish installer
