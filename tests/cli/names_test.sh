#!/usr/bin/env bash
# vellumix-cli given file names that are not valid UTF-8, or that hold a newline, as FILE and as
# -o: each names exactly its own file, never the one a lossy decoding of it would name, and a
# name with no file is refused.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
# Each name beside the others, so that a name turned into another one reads or replaces the
# wrong file: \xef\xbf\xbd is U+FFFD, what a lossy decoding makes of \xff, \xe4\xb8 and
# \xed\xa0\x80 alike.
names=($'\xff' $'\xef\xbf\xbd' $'\xe4\xb8' $'\xed\xa0\x80' $'new\nline' $'\xc0\xaf')
for name in "${names[@]}"; do
  printf 'bytes of %s' "$name" >"$tmp/$name.png"
  printf 'old output' >"$tmp/$name.uri"
done

for name in "${names[@]}"; do
  shown=$(printf '%q' "$name")
  want="data:image/png;base64,$(base64 -w0 "$tmp/$name.png")"
  got=$("$cli" "$tmp/$name.png" 2>/dev/null)
  if [ $? -ne 0 ] || [ "$got" != "$want" ]; then
    echo "FAIL: FILE $shown gave $got"
    fail=1
  fi
  # -o replaces exactly that file; every other output stays as it was.
  if ! "$cli" -o "$tmp/$name.uri" "$tmp/$name.png" 2>/dev/null; then
    echo "FAIL: -o $shown failed"
    fail=1
  fi
  if [ "$(cat "$tmp/$name.uri")" != "$want" ]; then
    echo "FAIL: -o $shown did not write its own file"
    fail=1
  fi
  for other in "${names[@]}"; do
    [ "$other" = "$name" ] && continue
    if [ "$(cat "$tmp/$other.uri")" != "old output" ]; then
      echo "FAIL: -o $shown replaced $(printf '%q' "$other").uri"
      fail=1
    fi
  done
  printf 'old output' >"$tmp/$name.uri"
done

if "$cli" "$tmp/"$'\xfe.png' >/dev/null 2>&1; then
  echo "FAIL: a missing \\xfe.png was read"
  fail=1
fi
# Nothing but the inputs and the outputs: no temporary was left behind.
left=$(find "$tmp" -name '.*' -type f | wc -l)
if [ "$left" -ne 0 ]; then
  echo "FAIL: $left temporary files left behind"
  fail=1
fi
exit $fail
