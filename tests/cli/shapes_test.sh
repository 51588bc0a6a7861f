#!/usr/bin/env bash
# vellumix-cli's output shapes from outside: CSS rules named after their files (--class), image
# sizes from hand-built headers (--size), one JSON object read back by python3's json module
# (--json), the bare encoded text (--raw), and SVG in Base64 (--base64).
set -u
cli=$1
wine=${VELLUMIX_CLI_UNDER_WINE:-0}
export LANGUAGE=en LC_ALL=C.UTF-8
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"
cd "$tmp" || fail_now "no scratch folder"

# The smallest header of each format, and a few cut short.
python3 - <<'PY' || fail_now "no fixtures"
import struct
be16, be32 = (lambda v: struct.pack(">H", v)), (lambda v: struct.pack(">I", v))
le16, le32 = (lambda v: struct.pack("<H", v)), (lambda v: struct.pack("<I", v))
box = lambda t, b: be32(len(b) + 8) + t + b
full = bytes(4)
png = b"\x89PNG\r\n\x1a\n" + be32(13) + b"IHDR" + be32(16) + be32(9) + b"\x08\x06\0\0\0"
files = {
    "s.png": png,
    "s.gif": b"GIF89a" + le16(3) + le16(2) + bytes(3),
    # JFIF, then an EXIF block, then the frame header.
    "s.jpg": b"\xff\xd8\xff\xe0" + be16(16) + b"JFIF\0" + bytes(9) + b"\xff\xe1" + be16(16)
    + b"Exif\0\0" + bytes(8) + b"\xff\xc0" + be16(11) + b"\x08" + be16(4) + be16(5) + b"\x01\x01\x11\0",
    "s.bmp": b"BM" + bytes(12) + le32(40) + le32(7) + struct.pack("<i", -5) + le16(1) + le16(24)
    + bytes(24),
    "s.webp": b"RIFF" + le32(17) + b"WEBPVP8L" + le32(5) + b"\x2f" + le32(98 | 39 << 14),
    "s.ico": b"\0\0\1\0\2\0" + b"\x10\x10" + bytes(14) + b"\0\0" + bytes(14),
    "s.avif": box(b"ftyp", b"avif" + bytes(4) + b"mif1avif") + box(b"meta", full
        + box(b"pitm", full + be16(1))
        + box(b"iprp", box(b"ipco", box(b"ispe", full + be32(20) + be32(30)))
                       + box(b"ipma", full + be32(1) + be16(1) + b"\x01\x81"))),
    "s.svg": b'<svg xmlns="http://www.w3.org/2000/svg" width="16px" height="24"></svg>',
    "cut.png": png[:20],
    "cut.jpg": b"\xff\xd8\xff\xe1" + be16(16) + b"Exif\0\0" + bytes(8) + b"\xff\xc0\0\x0b\x08\0",
    "t.tif": b"II*\0" + bytes(8),
}
for name, data in files.items():
    open(name, "wb").write(data)
PY

# --size: the header's size in the <img> and in the rule, for every format; a header that
# cannot be read gives a warning and no size, and the file is still converted.
while read -r file width height; do
  uri=$("$cli" --standard-types "$file")
  "$cli" --standard-types --html --size "$file" >out 2>err
  status=$?
  if [ "$width" = - ]; then
    check "$file: converted" test $status -eq 0
    check "$file: no size" test "$(cat out)" = "<img src=\"$uri\" alt=\"\">"
    check "$file: warned" grep -qxF "vellumix-cli: $file: warning: the image's size cannot be read from its header; no size written" err
  else
    check "$file: --html --size" test "$(cat out)" = "<img src=\"$uri\" width=\"$width\" height=\"$height\" alt=\"\">"
    check "$file: quiet" test $status -eq 0 -a ! -s err
    "$cli" --standard-types --class --size "$file" >out
    check "$file: --class --size" test "$(cat out)" = ".s { background-image: url(\"$uri\"); width: ${width}px; height: ${height}px; }"
  fi
done <<'TABLE'
s.png  16 9
s.gif  3 2
s.jpg  5 4
s.bmp  7 5
s.webp 99 40
s.ico  256 256
s.avif 20 30
s.svg  16 24
cut.png - -
cut.jpg - -
t.tif  - -
TABLE
# A streamed file (over 16 MiB) takes its size from its first piece.
{ head -c 24 s.png; head -c 17825792 /dev/zero; } >long.png
check "streamed --size" bash -c "'$cli' --html --size long.png | grep -q '\" width=\"16\" height=\"9\" alt=\"\">\$'"
check "streamed standard input --size" \
  bash -c "'$cli' --html --size -t png <long.png | grep -q '\" width=\"16\" height=\"9\" alt=\"\">\$'"
# A streamed file changed while it is read: its line has no end, so no size either.
"$cli" --html --size long.png s.gif 2>err | { dd bs=64 count=1 status=none; touch long.png; cat; } >out
check "changed: exit 1" test "${PIPESTATUS[0]}" -eq 1
check "changed: no size, no end" bash -c "! grep -q 'width=' out && ! grep -q 'alt=' out"

# --class: one rule per file, named after it as a CSS identifier; a name already used gets -2.
mkdir -p d
cp s.gif 1logo.gif && cp s.gif d/1logo.gif && cp s.gif -- -1.gif && cp s.gif d/1logo-2.gif
body=$(base64 -w0 s.gif)
rule() { printf '.%s { background-image: url("data:image/gif;base64,%s"); }\n' "$1" "$body"; }
names=(1logo.gif d/1logo.gif d/1logo-2.gif -1.gif s.gif)
want=$(rule '\31 logo'; rule '\31 logo-2'; rule '\31 logo-2-2'; rule '-\31 '; rule s)
if [ "$wine" = 0 ]; then
  # Names only POSIX systems allow: quotes, a backslash, a byte that is not UTF-8.
  for n in 'my "big" logo.gif' "it's.gif" 'a\b.gif' $'x\xffy.gif' $'tab\there.gif'; do
    cp s.gif "$n"
    names+=("$n")
  done
  want+=$'\n'$(rule 'my\ \"big\"\ logo'; rule "it\\'s"; rule 'a\\b'; rule 'x\ff y'; rule 'tab\9 here')
fi
"$cli" --class -- "${names[@]}" >out 2>err
status=$?
check "--class names" test "$(cat out)" = "$want"
check "--class exit 0" test $status -eq 0 -a ! -s err
check "--class: standard input is .image" \
  test "$("$cli" --class -t gif <s.gif)" = "$(rule image)"
check "--class=NAME for several files" test "$("$cli" --class=icon s.gif s.gif 1logo.gif)" = \
  "$(rule icon; rule icon-2; rule icon-3)"
check "--class= is --class" test "$("$cli" --class= s.gif)" = "$(rule s)"
check "--class=NAME escaped" test "$("$cli" --class=2x s.gif)" = "$(rule '\32 x')"
check "--class implies --css" test "$("$cli" --css --class s.gif)" = "$(rule s)"
"$cli" --class --html s.gif >out 2>err
check "--class --html exit 2" test $? -eq 2 -a ! -s out

# --json: one object, FILE as given to its URI; a refused file is left out (exit 1); a FILE
# given twice is converted once. python3 reads it back and checks every value.
json_check() {  # json_check OUTPUT RAW FILE...: the object holds exactly these FILEs' URIs
  python3 - "$@" <<'PY'
import base64, json, os, sys
out, raw, files = sys.argv[1], sys.argv[2] == "raw", sys.argv[3:]
got = json.load(open(out, encoding="utf-8"))
assert list(got) == files, (list(got), files)
for name, uri in got.items():
    data = open(os.fsencode(name), "rb").read() if name != "-" else open("s.png", "rb").read()
    prefix = "" if raw else "data:image/%s;base64," % ("gif" if name.endswith(".gif") else "png")
    assert uri == prefix + base64.b64encode(data).decode(), name
PY
}
jnames=(s.png 1logo.gif)
if [ "$wine" = 0 ]; then
  # Quotes, backslashes, a newline, and every byte 0x80-0xff (as \udc80-\udcff when not UTF-8).
  high=$(printf "$(printf '\\x%x' $(seq 128 255))")
  for n in 'say "hi".png' 'back\slash.png' $'new\nline.png' "$high.png" 'ß 图.png'; do
    cp s.png "$n"
    jnames+=("$n")
  done
fi
"$cli" --json "${jnames[@]}" >out.json 2>err
check "--json exit 0" test $? -eq 0 -a ! -s err
check "--json valid, every name" json_check out.json uri "${jnames[@]}"
if [ "$wine" = 0 ]; then
  check "--json: surrogateescape" grep -qF '\udc80\udc81' out.json
fi
"$cli" --json s.png missing.png 1logo.gif s.png >out.json 2>err
check "--json refused exit 1" test $? -eq 1
check "--json refused left out" json_check out.json uri s.png 1logo.gif
check "--json: a FILE given twice appears once" test "$(grep -c '"s.png"' out.json)" -eq 1
check "--json refused told" grep -qF "missing.png" err
"$cli" --json missing.png >out.json 2>/dev/null
check "--json all refused: {}" test "$(cat out.json)" = "{}"
"$cli" --json -t png - <s.png >out.json
check "--json standard input" json_check out.json uri -
"$cli" --json --raw s.png 1logo.gif >out.json
check "--json --raw" json_check out.json raw s.png 1logo.gif
cp s.png long2.png && head -c 17825792 /dev/urandom >>long2.png
"$cli" --json s.png long2.png 1logo.gif >out.json
check "--json with a streamed file" json_check out.json uri s.png long2.png 1logo.gif
# A streamed file changed while it is read leaves the object unclosed, as its line is cut.
"$cli" --json long2.png s.png 2>/dev/null | { dd bs=64 count=1 status=none; touch long2.png; cat; } >out.json
check "--json changed: exit 1" test "${PIPESTATUS[0]}" -eq 1
check "--json changed: left open" bash -c "! tail -c 2 out.json | grep -q '}'"
# -o keeps its all-or-nothing rule.
printf 'old' >kept.json
"$cli" --json -o kept.json s.png missing.png 2>/dev/null
check "--json -o refused: kept" test "$(cat kept.json)" = old
"$cli" --json -o kept.json s.png 1logo.gif
check "--json -o written" json_check kept.json uri s.png 1logo.gif

# --raw: the encoded text alone, always Base64 (without its prefix the text could not say it is
# percent-encoded), so base64 -d gives the file back, an SVG's too.
check "--raw Base64" test "$("$cli" --raw s.png)" = "$(base64 -w0 s.png)"
check "--raw svg" test "$("$cli" --raw s.svg)" = "$(base64 -w0 s.svg)"
check "--raw svg decodes" bash -c "'$cli' --raw s.svg | base64 -d | cmp -s - s.svg"
check "--raw svg from standard input" bash -c "'$cli' --raw <s.svg | base64 -d | cmp -s - s.svg"
check "--raw long" bash -c "'$cli' --raw long2.png | cmp -s - <(base64 -w0 long2.png; echo)"
check "--raw standard input" test "$("$cli" --raw -t png <s.png)" = "$(base64 -w0 s.png)"
for wrapper in --css --html --class; do
  "$cli" --raw $wrapper s.png >out 2>err
  check "--raw $wrapper exit 2" test $? -eq 2 -a ! -s out
done

# --base64: an SVG in Base64 in every shape, where it would be percent-encoded; with
# --minify-svg the minified SVG, the same bytes the percent-encoded form holds.
svg_body=$(base64 -w0 s.svg)
while read -r args want; do
  [ "$args" = - ] && args=
  out=$("$cli" --base64 $args s.svg </dev/null)
  check "--base64 $args" test "$out" = "${want//BODY/$svg_body}"
done <<'TABLE'
-               data:image/svg+xml;base64,BODY
--css           url("data:image/svg+xml;base64,BODY")
--html          <img src="data:image/svg+xml;base64,BODY" alt="">
--class=i       .i { background-image: url("data:image/svg+xml;base64,BODY"); }
--raw           BODY
--sniff         data:image/svg+xml;base64,BODY
TABLE
check "--base64 --json" test "$("$cli" --base64 --json s.svg | tr -d '\r\n')" = "{  \"s.svg\": \"data:image/svg+xml;base64,$svg_body\"}"
check "without --base64: percent-encoded" bash -c "'$cli' s.svg | grep -q '^data:image/svg+xml,%3Csvg'"
check "--base64 standard input" test "$("$cli" --base64 <s.svg)" = "data:image/svg+xml;base64,$svg_body"
check "--base64 png unchanged" test "$("$cli" --base64 s.png)" = "$("$cli" s.png)"
unquote() { python3 -c 'import sys, urllib.parse; sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(sys.stdin.read().strip()))'; }
printf '<svg xmlns="http://www.w3.org/2000/svg">\n  <!-- a note -->\n  <rect width="1" height="1"/>\n</svg>\n' >m.svg
"$cli" --minify-svg m.svg | sed 's/^data:image\/svg+xml,//' | unquote >minified.svg
check "--minify-svg shortens" test "$(wc -c <minified.svg)" -lt "$(wc -c <m.svg)"
for args in "--base64 --minify-svg" "--raw --minify-svg"; do
  "$cli" $args m.svg | sed 's/^data:image\/svg+xml;base64,//' | base64 -d >out.svg
  check "$args: the minified svg" cmp -s out.svg minified.svg
done

finish "cli.shapes"
