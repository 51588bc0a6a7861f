#!/usr/bin/env bash
# The fontconfig snippet we ship maps the faces the window asks for to fonts that are installed.
#   fonts_test.sh SNIPPET
set -euo pipefail
snippet=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>$snippet</include>
  <include>/etc/fonts/fonts.conf</include>
</fontconfig>
CONF
check() {
  local got
  got=$(FONTCONFIG_FILE="$work/fonts.conf" fc-match -f '%{family[0]}' "$1")
  [ "$got" = "$2" ] || { echo "FAIL: \"$1\" gives \"$got\", expected \"$2\"" >&2; exit 1; }
}
check "微软雅黑" "WenQuanYi Micro Hei"
check "Microsoft YaHei" "WenQuanYi Micro Hei"
check "Courier New" "Liberation Mono"
echo ok
