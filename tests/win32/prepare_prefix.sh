#!/usr/bin/env bash
# scripts/prepare-wine-prefix.sh as a user runs it on a prefix of their own: the prefix is made,
# the window's fonts are mapped onto Debian's, its windows are left to the window manager, and a
# second run changes nothing that matters.
#   prepare_prefix.sh SCRATCH_DIR
set -u
source "$(dirname "$0")/../support/harness.sh"
script=$(dirname "$0")/../../scripts/prepare-wine-prefix.sh
prefix=$1/user-prefix
rm -rf "$prefix"

# Wine keeps the keys in text files: user.reg (HKEY_CURRENT_USER), system.reg (the machine's).
key() { grep -qF -- "$2" "$prefix/$1"; }
for round in first second; do
  check "$round run" env -u WINEPREFIX -u DISPLAY bash "$script" "$prefix"
  check "$round: Courier New drawn as Liberation Mono" key user.reg '"Courier New"="Liberation Mono"'
  check "$round: Microsoft YaHei as WenQuanYi Micro Hei" key user.reg \
    '"Microsoft YaHei"="WenQuanYi Micro Hei"'
  check "$round: bold Tahoma linked to the Chinese font" key system.reg '"Tahoma Bold"=str(7):"wqy-microhei.ttc,WenQuanYi Micro Hei'
  check "$round: windows left to the window manager" bash -c '! grep -q "\"Managed\"" "$1"' _ \
    "$prefix/user.reg"
  check "$round: Wine's Marlett in the fonts folder" test -f "$prefix/drive_c/windows/Fonts/marlett.ttf"
done
rm -rf "$prefix"
finish "prepare-wine-prefix"
