#!/usr/bin/env bash
# vellumix-cli.exe from outside: a 32-bit x86 console program whose version block and manifest
# read back from the file with the values it is built with.
set -u
exe=$1
# The versions the build gives the programs, set by ctest: the one they show and its numbers.
: "${VELLUMIX_VERSION:?}" "${VELLUMIX_PROJECT_VERSION:?}"
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/version_block.sh"

check "PE32 console i386" bash -c "file -b '$exe' | grep -q '^PE32 executable (console) Intel 80386'"

check_version_block "$exe" "命令行下把图像文件转换为用于网页的Base64文本" vellumix-cli vellumix-cli.exe

# The manifest: UTF-8 as the ANSI code page, long paths, no elevation, the Windows versions it
# is written for.
wrestool -x -R --type=24 "$exe" >"$tmp/manifest.xml" 2>/dev/null
check "manifest UTF-8 code page" grep -qE '<activeCodePage [^>]*>UTF-8</activeCodePage>' "$tmp/manifest.xml"
check "manifest long paths" grep -qE '<longPathAware [^>]*>true</longPathAware>' "$tmp/manifest.xml"
check "manifest as invoker" grep -q 'level="asInvoker"' "$tmp/manifest.xml"
# Written for Windows 7, 8, 8.1 and 10/11 (which declare the same id), and no other.
supported=$(grep -oE '<supportedOS Id="\{[0-9a-f-]+\}"' "$tmp/manifest.xml" | sed -E 's/.*\{(.*)\}.*/\1/' | sort | tr '\n' ' ')
check "manifest supportedOS Windows 7 to 11" test "$supported" = \
  "1f676c76-80e1-4239-95bb-83d0f6d0da78 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a "
check "manifest compatibility namespace" grep -q '<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">' "$tmp/manifest.xml"

finish "cli exe"
