#!/usr/bin/env bash
# vellumix-cli from outside: output against base64 -w0, exit codes and messages.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pass=0 fail=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL: $name"; fi
}

head -c 100003 /dev/urandom >"$tmp/photo.PNG"
printf 'GIF89a' >"$tmp/图 片.gif"
printf 'x' >"$tmp/notes.txt"
: >"$tmp/empty.jpg"

# One file: the prefix, then exactly what base64 -w0 prints, then a newline.
"$cli" "$tmp/photo.PNG" >"$tmp/out" 2>"$tmp/err"
check "single exit 0" test $? -eq 0
{ printf 'data:image/png;base64,'; base64 -w0 "$tmp/photo.PNG"; echo; } >"$tmp/want"
check "single output" cmp -s "$tmp/out" "$tmp/want"
check "single quiet" test ! -s "$tmp/err"

# Several files, one refused: the others still print, in order, and the status is 1.
"$cli" "$tmp/图 片.gif" "$tmp/notes.txt" "$tmp/missing.png" "$tmp/empty.jpg" "$tmp/photo.PNG" \
  >"$tmp/out" 2>"$tmp/err"
check "mixed exit 1" test $? -eq 1
{ printf 'data:image/gif;base64,R0lGODlh\n'; cat "$tmp/want"; } >"$tmp/want2"
check "mixed output" cmp -s "$tmp/out" "$tmp/want2"
check "unknown format named" grep -qF "$tmp/notes.txt: 未知的图像格式!" "$tmp/err"
check "missing named" grep -qF "$tmp/missing.png: 请选择图像文件" "$tmp/err"
check "empty named" grep -qF "$tmp/empty.jpg: 文件是空的" "$tmp/err"
check "folder refused" bash -c "! '$cli' '$tmp' 2>/dev/null"
check "device refused at once" timeout 5 bash -c "'$cli' /dev/zero >/dev/null 2>&1; test \$? -eq 1"

# A file longer than one buffer streams: the same bytes, into a file and through a pipe.
head -c 17825795 /dev/urandom >"$tmp/long.gif"
{ printf 'data:image/gif;base64,'; base64 -w0 "$tmp/long.gif"; echo; } >"$tmp/want-long"
"$cli" "$tmp/long.gif" >"$tmp/out"
check "long into a file" cmp -s "$tmp/out" "$tmp/want-long"
check "long through a pipe" bash -c "'$cli' '$tmp/long.gif' | cmp -s - '$tmp/want-long'"

# A long file changed while it streams: the reader takes the first bytes, the file is touched,
# then the rest is read. The line stays without its newline, the reason is told, the status is
# 1, and the next file is not started.
head -c 41943040 /dev/urandom >"$tmp/moving.png"
"$cli" "$tmp/moving.png" "$tmp/图 片.gif" 2>"$tmp/err" |
  { dd bs=64 count=1 status=none; touch "$tmp/moving.png"; cat; } >"$tmp/out"
check "changed exit 1" test "${PIPESTATUS[0]}" -eq 1
check "changed told" grep -qF "$tmp/moving.png: 文件在读取时被修改" "$tmp/err"
check "changed line has no newline" test "$(tail -c 1 "$tmp/out" | od -An -c | tr -d ' ')" != '\n'
check "changed stops before the next file" bash -c "! grep -q R0lGODlh '$tmp/out'"

# A file that reports more than it holds (a /sys file) cannot be read whole: no retry hint.
pseudo=/sys/kernel/mm/transparent_hugepage/enabled
if [ -r "$pseudo" ] && [ "$(stat -c %s "$pseudo")" -gt "$(wc -c <"$pseudo")" ]; then
  ln -s "$pseudo" "$tmp/pseudo.png"
  "$cli" "$tmp/pseudo.png" >"$tmp/out" 2>"$tmp/err"
  check "pseudo-file exit 1" test $? -eq 1
  check "pseudo-file told" grep -qF "$tmp/pseudo.png: 无法完整读取该文件" "$tmp/err"
  check "pseudo-file writes nothing" test ! -s "$tmp/out"
fi

# Every way out reports a failed write: a full disk, a closed standard output. The files take
# each path to the output: one write, the writer thread, the stream.
head -c 2097152 /dev/urandom >"$tmp/mid.bmp"
for args in "$tmp/photo.PNG" "$tmp/mid.bmp" "$tmp/long.gif" --help --version; do
  "$cli" $args >/dev/full 2>"$tmp/err"
  check "full disk exit 1: $args" test $? -eq 1
  check "full disk told: $args" grep -q "write error" "$tmp/err"
done
"$cli" --version >&- 2>"$tmp/err"
check "closed output exit 1" test $? -eq 1

# Usage.
"$cli" >/dev/null 2>"$tmp/err"
check "no file exit 2" test $? -eq 2
"$cli" --bogus "$tmp/photo.PNG" >/dev/null 2>&1
check "bad option exit 2" test $? -eq 2
check "version" test "$("$cli" --version)" = "vellumix-cli 1.00"
check "help" bash -c "'$cli' --help | grep -q '^Usage: vellumix-cli'"
cp "$tmp/图 片.gif" "$tmp/-dash.gif"
check "-- ends options" bash -c "cd '$tmp' && '$cli' -- -dash.gif | grep -q R0lGODlh"

echo "cli: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
