#!/usr/bin/env bash
# vellumix-cli given file names that are not valid UTF-8, or that hold a newline, as FILE and as
# -o: each names exactly its own file, never the one a lossy decoding of it would name, and a
# name with no file is refused. Names in messages are quoted as coreutils quotes them, and the
# classes of --class stay apart as CSS reads them.
set -u
cli=$1
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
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
# Names in messages are quoted as coreutils quotes them (asked here, under C.UTF-8), so that no
# name can drive the terminal or pass for a line of its own: "NAME: message" as
# `ls --quoting-style=shell-escape` shows NAME, and -o's name within a sentence as rm's messages
# show it. The shell reads each quoted name back as the name itself.
quoted=(plain.png 'a b.png' "it's.png" "it's \$x.png" 'x\y' 'a"b' '#a' 'a#' '~' '{' 'a=b' 'é.png'
  $'x\e]0;TITLE\a\nvellumix-cli: all files converted.png' $'\na' $'tab\there' $'\x7f'
  $'\xff.png' $'\xc2\x85' $'\xe2\x80\xa8' $'\xed\xa0\x80' $'\xe4\xb8x')
mkdir "$tmp/ls" "$tmp/none"
for name in "${quoted[@]}"; do
  shown=$(printf '%q' "$name")
  : >"$tmp/ls/$name"
  as_ls=$(cd "$tmp/ls" && LC_ALL=C.UTF-8 ls --quoting-style=shell-escape -d -- "$name")
  as_rm=$(cd "$tmp/none" && env -u LANGUAGE LC_ALL=C.UTF-8 rm -- "$name" 2>&1 |
    sed -n 's/^rm: cannot remove \(.*\): No such file or directory$/\1/p')
  err=$(cd "$tmp/none" && env -u LANGUAGE LC_ALL=C.UTF-8 "$cli" -o "$name" -- "$name" 2>&1 >/dev/null)
  want="vellumix-cli: $as_ls: no such image file (or not an ordinary file)
vellumix-cli: $as_rm left as it was: not every FILE was converted"
  if [ "$err" != "$want" ]; then
    echo "FAIL: $shown told as:"
    echo "$err"
    echo "      coreutils quotes it $as_ls and $as_rm"
    fail=1
  fi
  said=${err#vellumix-cli: }
  said=${said%%: no such image file*}
  back=
  eval "back=$said"
  if [ "$back" != "$name" ]; then
    echo "FAIL: $shown shown as $said, which the shell reads as $(printf '%q' "$back")"
    fail=1
  fi
done

# --class: a byte no character spells is written as the escape of its value ("\\ff "), which CSS
# reads as that code point, the same as the character's own name ("ÿ"): each rule still gets a
# class of its own, as an independent CSS parser (Debian's tinycss2) reads the selectors.
mkdir "$tmp/class"
classes=($'\xff' $'\xc3\xbf' $'\xe4\xb8' $'\xc3\xa4\xc2\xb8' $'\xef\xbf\xbd' $'\xed\xa0\x80'
  $'\xc3\xad\xc2\xa0\xc2\x80' 'a' 'a-2')
for name in "${classes[@]}"; do printf 'GIF89a' >"$tmp/class/$name.gif"; done
(cd "$tmp/class" && "$cli" --class -- "${classes[@]/%/.gif}") >"$tmp/class.css" 2>/dev/null ||
  { echo "FAIL: --class of the names failed"; fail=1; }
if ! /usr/bin/python3 - "$tmp/class.css" "${#classes[@]}" <<'PY'; then
import sys
import tinycss2
with open(sys.argv[1], "rb") as f:
    rules, _ = tinycss2.parse_stylesheet_bytes(f.read(), skip_whitespace=True)
names = []
for rule in rules:
    prelude = [t for t in rule.prelude if t.type != "whitespace"]
    assert [t.type for t in prelude] == ["literal", "ident"], prelude
    names.append(prelude[1].value)
if len(names) != int(sys.argv[2]) or len(set(names)) != len(names):
    print("FAIL: --class wrote the classes", names)
    sys.exit(1)
PY
  fail=1
fi

# Nothing but the inputs and the outputs: no temporary was left behind.
left=$(find "$tmp" -name '.*' -type f | wc -l)
if [ "$left" -ne 0 ]; then
  echo "FAIL: $left temporary files left behind"
  fail=1
fi
exit $fail
