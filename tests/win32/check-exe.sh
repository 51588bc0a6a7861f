#!/usr/bin/env bash
# Vellumix.exe from outside: a 32-bit x86 GUI program whose resources (the version block, the
# manifest and both icons) read back from the file with the values the program is built with.
set -u
exe=$1
# The versions the build gives the programs, set by ctest: the one they show and its numbers.
: "${VELLUMIX_VERSION:?}" "${VELLUMIX_PROJECT_VERSION:?}"
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/version_block.sh"

check "PE32 GUI i386" bash -c "file -b '$exe' | grep -q '^PE32 executable (GUI) Intel 80386'"
check "no DLL beyond the system's" bash -c \
  "! i686-w64-mingw32-objdump -p '$exe' | grep -i 'DLL Name' | grep -qiE 'libstdc|libgcc|libwinpthread'"
# What the installer ships, stripped, stays small: the static runtime's locale and stream
# machinery, which std::filesystem or an iostream would pull in, more than doubles it.
cp "$exe" "$tmp/stripped.exe"
i686-w64-mingw32-strip --strip-all "$tmp/stripped.exe"
stripped=$(stat -c %s "$tmp/stripped.exe")
check "stripped size $stripped bytes, under 704 KiB" test "$stripped" -lt $((704 * 1024))

# The version block: the fixed versions, the string table 080404B0 and the Translation
# 0x0804, 1200.
check_version_block "$exe" "任意图像转换为用于网页的Base64文本" Vellumix Vellumix.exe

# The manifest: common controls 6, long paths, the Windows versions it is written for.
wrestool -x -R --type=24 "$exe" >"$tmp/manifest.xml" 2>/dev/null
check "manifest common controls 6" grep -qE 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$tmp/manifest.xml"
check "manifest public key" grep -q 'publicKeyToken="6595b64144ccf1df"' "$tmp/manifest.xml"
check "manifest long paths" grep -qE '<longPathAware [^>]*>true</longPathAware>' "$tmp/manifest.xml"
# Written for Windows 7, 8, 8.1 and 10/11 (which declare the same id), and no other.
supported=$(grep -oE '<supportedOS Id="\{[0-9a-f-]+\}"' "$tmp/manifest.xml" | sed -E 's/.*\{(.*)\}.*/\1/' | sort | tr '\n' ' ')
check "manifest supportedOS Windows 7 to 11" test "$supported" = \
  "1f676c76-80e1-4239-95bb-83d0f6d0da78 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a "
check "manifest compatibility namespace" grep -q '<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">' "$tmp/manifest.xml"

# The icons: the program's group (the first) and the window's, image by image, in order.
wrestool -x --type=group_icon --name=1 "$exe" >"$tmp/program.ico" 2>/dev/null
wrestool -x --type=group_icon --name=2 "$exe" >"$tmp/window.ico" 2>/dev/null
list() { icotool -l "$1" 2>/dev/null | sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2@\3/' | tr '\n' ' '; }
# Every size Windows asks for at 100 to 200 % scaling (16, 20, 24, 32, 40, 48, 64) and the large one.
nine="16x16@8 256x256@32 64x64@32 48x48@32 40x40@32 32x32@32 24x24@32 20x20@32 16x16@32 "
check "program icon: nine images" test "$(list "$tmp/program.ico")" = "$nine"
check "window icon: nine and a 16-colour one" test "$(list "$tmp/window.ico")" = "${nine}16x16@4 "
check "program icon 256 colours" bash -c "icotool -l '$tmp/program.ico' | head -1 | grep -q 'palette-size=256'"
check "window icon 16 colours" bash -c "icotool -l '$tmp/window.ico' | tail -1 | grep -q 'palette-size=16'"
# The large image is stored as PNG: its entry begins with the PNG signature.
check "256x256 stored as PNG" grep -q '89504e470d0a1a0a' <<<"$(hex "$tmp/program.ico")"

finish "exe"
