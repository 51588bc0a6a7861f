#!/usr/bin/env bash
# vellumix-cli.exe from outside: a 32-bit x86 console program whose version block and manifest
# read back from the file with the values it is built with.
set -u
exe=$1
# The versions the build gives the programs, set by ctest: the one they show and its numbers.
: "${VELLUMIX_VERSION:?}" "${VELLUMIX_PROJECT_VERSION:?}"
IFS=. read -r major minor patch <<<"$VELLUMIX_PROJECT_VERSION"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/../support/harness.sh"
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

check "PE32 console i386" bash -c "file -b '$exe' | grep -q '^PE32 executable (console) Intel 80386'"

wrestool -x -R --type=16 "$exe" >"$tmp/version.bin" 2>/dev/null
check "version block present" test -s "$tmp/version.bin"
v=$(hex "$tmp/version.bin")
# Signature, structure version 1.0, then file and product version as two little-endian dwords
# each: major.minor, patch.0.
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
fixed=$(le32 $((major << 16 | minor)))$(le32 $((patch << 16)))
check "fixed versions $VELLUMIX_PROJECT_VERSION.0" grep -q "bd04effe00000100$fixed$fixed" <<<"$v"
check "translation 0804 1200" grep -qE '5400720061006e0073006c006100740069006f006e000000(0000)*0408b004' <<<"$v"
iconv -c -f UTF-16LE -t UTF-8 "$tmp/version.bin" | tr '\0' '\n' | grep -v '^$' >"$tmp/version.txt"
value() { awk -v key="$1" 'found { print; exit } substr($0, length($0) - length(key) + 1) == key { found = 1 }' "$tmp/version.txt"; }
check "string table 080404B0" grep -q '080404B0$' "$tmp/version.txt"
check "FileVersion" test "$(value FileVersion)" = "$VELLUMIX_VERSION"
check "ProductVersion" test "$(value ProductVersion)" = "$VELLUMIX_VERSION"
check "FileDescription" test "$(value FileDescription)" = "命令行下把图像文件转换为用于网页的Base64文本"
check "ProductName" test "$(value ProductName)" = "Vellumix"
check "InternalName" test "$(value InternalName)" = "vellumix-cli"
check "OriginalFilename" test "$(value OriginalFilename)" = "vellumix-cli.exe"

# The manifest: UTF-8 as the ANSI code page, long paths, no elevation.
wrestool -x -R --type=24 "$exe" >"$tmp/manifest.xml" 2>/dev/null
check "manifest UTF-8 code page" grep -qE '<activeCodePage [^>]*>UTF-8</activeCodePage>' "$tmp/manifest.xml"
check "manifest long paths" grep -qE '<longPathAware [^>]*>true</longPathAware>' "$tmp/manifest.xml"
check "manifest as invoker" grep -q 'level="asInvoker"' "$tmp/manifest.xml"

finish "cli exe"
