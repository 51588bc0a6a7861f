# The version block of a Windows program, read back from the .exe: sourced by the checks of
# Vellumix.exe and vellumix-cli.exe, after tests/support/harness.sh.
#   check_version_block EXE FILE_DESCRIPTION INTERNAL_NAME ORIGINAL_FILENAME
# Needs VELLUMIX_VERSION and VELLUMIX_PROJECT_VERSION (set by ctest) and a scratch folder $tmp.

# The bytes of a file as one line of hex.
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

check_version_block() {
  local exe=$1 description=$2 internal=$3 original=$4 major minor patch
  IFS=. read -r major minor patch <<<"$VELLUMIX_PROJECT_VERSION"
  wrestool -x -R --type=16 "$exe" >"$tmp/version.bin" 2>/dev/null
  check "version block present" test -s "$tmp/version.bin"
  local v
  v=$(hex "$tmp/version.bin")
  # Signature, structure version 1.0, then file and product version as two little-endian dwords
  # each: major.minor, patch.0.
  le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
  local fixed
  fixed=$(le32 $((major << 16 | minor)))$(le32 $((patch << 16)))
  # (The structure version is 1.0 from windres and 0 from NSIS, which Windows reads alike.)
  check "fixed versions $VELLUMIX_PROJECT_VERSION.0" grep -qE "bd04effe(00000100|00000000)$fixed$fixed" <<<"$v"
  # "Translation" in UTF-16, its padding, then 0x0804 and 1200 (0x04B0).
  check "translation 0804 1200" grep -qE '5400720061006e0073006c006100740069006f006e000000(0000)*0408b004' <<<"$v"
  # Keys and values as lines: each value is the line after its key.
  iconv -c -f UTF-16LE -t UTF-8 "$tmp/version.bin" | tr '\0' '\n' | grep -v '^$' >"$tmp/version.txt"
  value() { awk -v key="$1" 'found { print; exit } substr($0, length($0) - length(key) + 1) == key { found = 1 }' "$tmp/version.txt"; }
  # (Windows takes the table's name in either case; NSIS writes it in lower case.)
  check "string table 080404B0" grep -qi '080404B0$' "$tmp/version.txt"
  check "FileVersion" test "$(value FileVersion)" = "$VELLUMIX_VERSION"
  check "ProductVersion" test "$(value ProductVersion)" = "$VELLUMIX_VERSION"
  check "FileDescription" test "$(value FileDescription)" = "$description"
  check "ProductName" test "$(value ProductName)" = "Vellumix"
  check "InternalName" test "$(value InternalName)" = "$internal"
  check "OriginalFilename" test "$(value OriginalFilename)" = "$original"
  # The maker as the installer's Add/Remove entry names it, and LICENSE's copyright line.
  check "CompanyName" test "$(value CompanyName)" = "The Vellumix developers"
  check "LegalCopyright" test "$(value LegalCopyright)" = "$(grep '^Copyright (c) ' "$(dirname "${BASH_SOURCE[0]}")/../../LICENSE")"
}
