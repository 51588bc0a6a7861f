#!/usr/bin/env bash
# vellumix-cli.exe --inline under Wine: a stylesheet written to -o and a page to standard output,
# with references inside the root (one to a Chinese name) inlined byte for byte and one that
# leaves the root kept as written with a warning, and standard input read with --inline=css.
set -u
cli=$1
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"
site=$tmp/站点
mkdir -p "$site/img" "$site/css"
head -c 700 /dev/urandom >"$site/img/a.png"
head -c 300 /dev/urandom >"$site/img/图标.png"
printf '\x89PNG private' >"$tmp/secret.png"
uri() { printf 'data:image/png;base64,%s' "$(base64 -w0 "$1")"; }
a=$(uri "$site/img/a.png")
icon=$(uri "$site/img/图标.png")

# Runs vellumix-cli.exe with the arguments after the first; true when it exits with $1 and its
# standard output (or -o file, "$tmp/out.css") equals "$tmp/want" and its messages hold the
# pattern in $message (none when it is empty).
message=
runs() {
  local want_status=$1 status=0
  shift
  "$cli" "$@" >"$tmp/out" 2>"$tmp/err" <"${stdin:-/dev/null}" || status=$?
  local got=$tmp/out
  [ -e "$tmp/out.css" ] && got=$tmp/out.css
  [ "$status" = "$want_status" ] && cmp -s "$got" "$tmp/want" &&
    if [ -n "$message" ]; then grep -q -- "$message" "$tmp/err"; else [ ! -s "$tmp/err" ]; fi ||
    { echo "status $status; $(head -c 300 "$tmp/err"); $(head -c 200 "$got")"; return 1; }
}

# A stylesheet with a Chinese name, written to -o: CR LF kept, the way out of the root kept.
printf '.a { background: url(../img/a.png) }\r\n.b { background: url("../img/%s") }\r\n.c { background: url(../../secret.png) }\r\n' \
  '%E5%9B%BE%E6%A0%87.png' >"$site/css/样式.css"
printf '.a { background: url("%s") }\r\n.b { background: url("%s") }\r\n.c { background: url(../../secret.png) }\r\n' \
  "$a" "$icon" >"$tmp/want"
message=--root
check "a stylesheet to -o, one reference out of the root" \
  runs 1 --inline --root="$site" -o "$tmp/out.css" "$site/css/样式.css"
check "the private file not read" bash -c "! grep -q '$(base64 -w0 "$tmp/secret.png")' '$tmp/out.css'"
rm -f "$tmp/out.css"

# A page to standard output: a Chinese name as written in UTF-8, an unquoted value quoted.
printf '<!DOCTYPE html><img src=img/图标.png><img src="../secret.png" alt="x">\n' >"$site/页面.html"
printf '<!DOCTYPE html><img src="%s"><img src="../secret.png" alt="x">\n' "$icon" >"$tmp/want"
check "a page to standard output" runs 1 --inline --root="$site" "$site/页面.html"

# Standard input, its kind given; references start from the root, the output is whole.
message=
printf '.x{background:url(img/a.png)}/* 注释 */.y{background:url(/img/图标.png)}' >"$tmp/in"
printf '.x{background:url("%s")}/* 注释 */.y{background:url("%s")}' "$a" "$icon" >"$tmp/want"
stdin=$tmp/in check "standard input with --inline=css" runs 0 --inline=css --root="$site" -
stdin=$tmp/in check "standard input with --inline=css to -o" \
  runs 0 --inline=css --root="$site" -o "$tmp/out.css" -
finish "cli --inline"
