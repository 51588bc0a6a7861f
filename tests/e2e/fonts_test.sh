#!/usr/bin/env bash
# The fontconfig snippet we ship maps the faces the window asks for to fonts that are installed.
#   fonts_test.sh SNIPPET
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/scratch.sh"
snippet=$(realpath "$1")
scratch work
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>$snippet</include>
  <include>/etc/fonts/fonts.conf</include>
</fontconfig>
CONF
# True when fontconfig, with the snippet, gives the family $2 for the face $1.
matches() {
  local got
  got=$(FONTCONFIG_FILE="$work/fonts.conf" fc-match -f '%{family[0]}' "$1")
  [ "$got" = "$2" ] || { echo "\"$1\" gives \"$got\", expected \"$2\"" >&2; return 1; }
}
check "微软雅黑" matches "微软雅黑" "WenQuanYi Micro Hei"
check "Microsoft YaHei" matches "Microsoft YaHei" "WenQuanYi Micro Hei"
check "Courier New" matches "Courier New" "Liberation Mono"
finish fonts
