#!/usr/bin/env bash
# Builds the Windows installer and zip with cpack, then checks them as a Windows user would meet
# them, in a fresh Wine prefix: the zip's files, a silent install (/S) with its files, Start-menu
# shortcut, uninstall entry and "Open with" keys, the installed program opening its window
# through the registered command; while it runs, an upgrade and the uninstaller that refuse
# (at once with /S, after asking without it) and leave the install alone; once it has ended, a
# second install over the first, and a silent uninstall that leaves the prefix's files and
# registry exactly as they were before the install, other programs' keys included.
# Usage: check-installer.sh CPACK BUILD_DIR WORK_DIR WINE_RUN
set -u
cpack=$1 build=$2 work=$3 wine_run=$4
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
check_version_block "$setup" "Vellumix $version 安装程序" Vellumix-setup "${setup##*/}"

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
# the uninstaller runs a copy of itself), and the machine's and the user's registry.
snapshot() {  # snapshot NAME
  (cd "$prefix/drive_c" && find . -path './users/*/Temp' -prune -o -print | sort) >"$work/$1.files"
  : >"$work/$1.reg"
  for root in 'HKLM\Software' 'HKCU\Software'; do
    w reg export "$root" 'C:\snapshot.reg' /y >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$prefix/drive_c/snapshot.reg" | tr -d '\r' >>"$work/$1.reg"
    rm -f "$prefix/drive_c/snapshot.reg"
  done
}
snapshot before

# ---- silent install
check "installer /S exits 0" w_wait "$setup" /S
dir=$prefix/drive_c/Program\ Files/Vellumix
check "installed files" test "$(cd "$dir" 2>/dev/null && ls | sort)" = \
  "$(printf '%s\n' "${shipped[@]}" Uninstall.exe | sort)"
for f in "${shipped[@]}"; do
  check "installed $f equals the zip's" cmp -s "$dir/$f" "$portable/$f"
done
lnk="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vellumix/Vellumix.lnk"
check "Start-menu shortcut" test -f "$lnk"
check "shortcut points at the installed program" grep -aqF 'C:\Program Files\Vellumix\Vellumix.exe' "$lnk"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellumix'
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

# ---- silent uninstall, through the command Add/Remove Programs runs
check "uninstaller /S exits 0" w_wait "$uninstaller" /S
check "uninstall entry removed" test -z "$(query "$uninstall_key" DisplayName)"
snapshot after
check "every installed file removed" cmp -s "$work/before.files" "$work/after.files"
diff "$work/before.files" "$work/after.files"
check "registry as before the install" cmp -s "$work/before.reg" "$work/after.reg"
diff "$work/before.reg" "$work/after.reg"
check "nothing written to the desktop folders" test -z "$(find "$work/xdg" -type f 2>/dev/null)"
find "$work/xdg" -type f 2>/dev/null
finish installer
