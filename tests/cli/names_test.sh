#!/usr/bin/env bash
# vellumix-cli given file names that are not valid UTF-8: each argument reads the file it names,
# never the one a lossy decoding of it would name, and a name with no file is refused.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
printf 'ff' >"$tmp/"$'\xff.png'
printf 'fffd' >"$tmp/"$'\xef\xbf\xbd.png'  # what \xff used to be read as
printf 'half' >"$tmp/"$'\xe4\xb8.png'
printf 'surrogate' >"$tmp/"$'\xed\xa0\x80.png'

for name in $'\xff.png' $'\xef\xbf\xbd.png' $'\xe4\xb8.png' $'\xed\xa0\x80.png'; do
  want="data:image/png;base64,$(base64 -w0 "$tmp/$name")"
  got=$("$cli" "$tmp/$name" 2>/dev/null)
  if [ $? -ne 0 ] || [ "$got" != "$want" ]; then
    echo "FAIL: $(printf '%q' "$name") gave $got"
    fail=1
  fi
done
if "$cli" "$tmp/"$'\xfe.png' >/dev/null 2>&1; then
  echo "FAIL: a missing \\xfe.png was read"
  fail=1
fi
exit $fail
