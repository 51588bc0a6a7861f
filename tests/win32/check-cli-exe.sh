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

# The manifest: UTF-8 as the ANSI code page, long paths, no elevation.
wrestool -x -R --type=24 "$exe" >"$tmp/manifest.xml" 2>/dev/null
check "manifest UTF-8 code page" grep -qE '<activeCodePage [^>]*>UTF-8</activeCodePage>' "$tmp/manifest.xml"
check "manifest long paths" grep -qE '<longPathAware [^>]*>true</longPathAware>' "$tmp/manifest.xml"
check "manifest as invoker" grep -q 'level="asInvoker"' "$tmp/manifest.xml"

finish "cli exe"
