#!/usr/bin/env bash
# Vellumix.exe from outside: a 32-bit x86 GUI program whose resources (the version block, the
# manifest and both icons) read back from the file with the values the program is built with.
set -u
exe=$1
# The versions the build gives the programs, set by ctest: the one they show and its numbers.
: "${VELLUMIX_VERSION:?}" "${VELLUMIX_PROJECT_VERSION:?}"
IFS=. read -r major minor patch <<<"$VELLUMIX_PROJECT_VERSION"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/../support/harness.sh"
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

check "PE32 GUI i386" bash -c "file -b '$exe' | grep -q '^PE32 executable (GUI) Intel 80386'"
check "no DLL beyond the system's" bash -c \
  "! i686-w64-mingw32-objdump -p '$exe' | grep -i 'DLL Name' | grep -qiE 'libstdc|libgcc|libwinpthread'"

# The version block: its fixed part (signature, then file and product version), the
# string table 080404B0 and the Translation 0x0804, 1200.
wrestool -x -R --type=16 "$exe" >"$tmp/version.bin" 2>/dev/null
check "version block present" test -s "$tmp/version.bin"
v=$(hex "$tmp/version.bin")
# Signature, structure version 1.0, then file and product version as two little-endian dwords
# each: major.minor, patch.0.
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
fixed=$(le32 $((major << 16 | minor)))$(le32 $((patch << 16)))
check "fixed versions $VELLUMIX_PROJECT_VERSION.0" grep -q "bd04effe00000100$fixed$fixed" <<<"$v"
# "Translation" in UTF-16, its padding, then 0x0804 and 1200 (0x04B0).
check "translation 0804 1200" grep -qE '5400720061006e0073006c006100740069006f006e000000(0000)*0408b004' <<<"$v"
# Keys and values as lines: each value is the line after its key.
iconv -c -f UTF-16LE -t UTF-8 "$tmp/version.bin" | tr '\0' '\n' | grep -v '^$' >"$tmp/version.txt"
value() { awk -v key="$1" 'found { print; exit } substr($0, length($0) - length(key) + 1) == key { found = 1 }' "$tmp/version.txt"; }
check "string table 080404B0" grep -q '080404B0$' "$tmp/version.txt"
check "FileVersion" test "$(value FileVersion)" = "$VELLUMIX_VERSION"
check "ProductVersion" test "$(value ProductVersion)" = "$VELLUMIX_VERSION"
check "FileDescription" test "$(value FileDescription)" = "任意图像转换为用于网页的Base64文本"
check "ProductName" test "$(value ProductName)" = "Vellumix"
check "InternalName" test "$(value InternalName)" = "Vellumix"
check "OriginalFilename" test "$(value OriginalFilename)" = "Vellumix.exe"

# The manifest: common controls 6.
wrestool -x -R --type=24 "$exe" >"$tmp/manifest.xml" 2>/dev/null
check "manifest common controls 6" grep -qE 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$tmp/manifest.xml"
check "manifest public key" grep -q 'publicKeyToken="6595b64144ccf1df"' "$tmp/manifest.xml"

# The icons: the program's group (the first) and the window's, image by image, in order.
wrestool -x --type=group_icon --name=1 "$exe" >"$tmp/program.ico" 2>/dev/null
wrestool -x --type=group_icon --name=2 "$exe" >"$tmp/window.ico" 2>/dev/null
list() { icotool -l "$1" 2>/dev/null | sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2@\3/' | tr '\n' ' '; }
five="16x16@8 256x256@32 48x48@32 32x32@32 16x16@32 "
check "program icon: five images" test "$(list "$tmp/program.ico")" = "$five"
check "window icon: five and a 16-colour one" test "$(list "$tmp/window.ico")" = "${five}16x16@4 "
check "program icon 256 colours" bash -c "icotool -l '$tmp/program.ico' | head -1 | grep -q 'palette-size=256'"
check "window icon 16 colours" bash -c "icotool -l '$tmp/window.ico' | tail -1 | grep -q 'palette-size=16'"
# The large image is stored as PNG: its entry begins with the PNG signature.
check "256x256 stored as PNG" grep -q '89504e470d0a1a0a' <<<"$(hex "$tmp/program.ico")"

finish "exe"
