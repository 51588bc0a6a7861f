#!/usr/bin/env bash
# vellumix-cli from outside: output against base64 -w0, exit codes and messages.
set -u
cli=$1
: "${VELLUMIX_VERSION:?the version the build gives the programs, set by ctest}"
# Under Wine (tests/win32), the launcher runs Wine in LC_ALL=C.UTF-8, the one UTF-8 locale a
# bare system has, so only LANGUAGE of the locale settings reaches the program.
wine=${VELLUMIX_CLI_UNDER_WINE:-0}
# The messages checked below are the window's own Chinese ones. The locale need not exist: the
# program reads these settings itself. (The launcher's bash would warn about a missing one.)
export LANGUAGE=zh_CN
[ "$wine" = 1 ] || export LC_ALL=zh_CN.UTF-8 2>/dev/null
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"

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

# A FILE that names something else than an ordinary file is refused with what it names, when
# encoding and when decoding (-d), in either language. Rows: what, the path, the Chinese words,
# the English ones. A pipe given by name is a shell's <(...) and a FIFO; a socket is made by
# Python. Under Wine: a folder and the device NUL.
things=("folder|$tmp|这是文件夹，不是普通文件|a folder, not an ordinary file")
if [ "$wine" = 1 ]; then
  things+=("device|NUL|这是设备，不是普通文件|a device, not an ordinary file")
else
  mkfifo "$tmp/fifo.gif"
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$tmp/sock.gif"
  pipe_zh="这是管道（FIFO），不是普通文件：其内容请从标准输入读入"
  pipe_en="a pipe (FIFO), not an ordinary file: give its contents on standard input instead"
  things+=("device|/dev/null|这是设备，不是普通文件|a device, not an ordinary file"
    "FIFO|$tmp/fifo.gif|$pipe_zh|$pipe_en" "socket|$tmp/sock.gif|这是套接字，不是普通文件|a socket, not an ordinary file")
fi
for row in "${things[@]}"; do
  IFS='|' read -r what path zh en <<<"$row"
  for mode in "" -d; do
    said=$(timeout 10 "$cli" $mode "$path" 2>&1 >/dev/null)
    check "$what $mode: exit 1" test $? -eq 1
    check "$what $mode: said what it is ($said)" test "$said" = "vellumix-cli: $path: $zh"
    said=$(LANGUAGE=en timeout 10 "$cli" $mode "$path" 2>&1 >/dev/null)
    check "$what $mode in English ($said)" test "$said" = "vellumix-cli: $path: $en"
  done
done
if [ "$wine" != 1 ]; then
  for mode in "" -d; do
    said=$(timeout 10 "$cli" $mode <(printf 'GIF89a') 2>&1 >/dev/null)
    check "<(...) $mode: said it is a pipe ($said)" \
      bash -c '[[ $1 == "vellumix-cli: /dev/fd/"*": $2" ]]' - "$said" "$pipe_zh"
  done
fi

# A FILE is the argument exactly: no space is trimmed, so a name never turns into another one.
printf 'spaced' >"$tmp/b.png "
cd "$tmp" || fail_now "no scratch folder"
"$cli" ' photo.PNG' >"$tmp/out" 2>"$tmp/err"
check "leading space: not photo.PNG" test $? -eq 1 -a ! -s "$tmp/out"
# (Windows itself drops a name's trailing spaces: there, no program can open "b.png ".)
if [ "$wine" = 0 ]; then
  "$cli" 'b.png ' >"$tmp/out" 2>/dev/null
  check "trailing space: its own file" test "$(cat "$tmp/out")" = "data:image/png;base64,c3BhY2Vk"
fi
cd - >/dev/null || fail_now "no way back"

# A file longer than one buffer streams: the same bytes, into a file and through a pipe.
head -c 17825795 /dev/urandom >"$tmp/long.gif"
{ printf 'data:image/gif;base64,'; base64 -w0 "$tmp/long.gif"; echo; } >"$tmp/want-long"
"$cli" "$tmp/long.gif" >"$tmp/out"
check "long into a file" cmp -s "$tmp/out" "$tmp/want-long"
check "long through a pipe" bash -c "'$cli' '$tmp/long.gif' | cmp -s - '$tmp/want-long'"

# The line of a file read whole goes out as it is made: in one write while it fits in 64 KiB
# (cli::LineOutput::kDirectBytes), else in pieces; into a pipe its pages are handed over, and
# past 4 MiB (kDirectGiftBytes) through the writer. Around each length, the same bytes into a
# file and through a pipe.
for n in 49134 49135 1048577 4194304 4194305; do
  head -c "$n" /dev/urandom >"$tmp/made.gif"
  { printf 'data:image/gif;base64,'; base64 -w0 "$tmp/made.gif"; echo; } >"$tmp/want-made"
  "$cli" "$tmp/made.gif" >"$tmp/out"
  check "$n bytes into a file" cmp -s "$tmp/out" "$tmp/want-made"
  check "$n bytes through a pipe" bash -c "'$cli' '$tmp/made.gif' | cmp -s - '$tmp/want-made'"
  check "$n bytes through a slow pipe" bash -c "'$cli' '$tmp/made.gif' | { sleep 0.2; cat; } | cmp -s - '$tmp/want-made'"
done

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
  check "full disk told: $args" grep -q "写入错误" "$tmp/err"
done
"$cli" --version >&- 2>"$tmp/err"
check "closed output exit 1" test $? -eq 1
# A reader that goes away (vellumix-cli big.png | head -c 10): the program dies of SIGPIPE as
# any filter does, or, where SIGPIPE is ignored (as some parents start their children, and as
# Windows has no such signal), exits 1 and tells the write error; never exit 0 with a cut result.
# Each output is longer than a pipe holds, so the reader is gone before the last write.
for file in "$tmp/mid.bmp" "$tmp/long.gif"; do
  "$cli" "$file" 2>/dev/null | head -c 10 >/dev/null
  rc=${PIPESTATUS[0]}
  check "reader gone: SIGPIPE or exit 1: $file" test "$rc" -eq 1 -o "$rc" -eq $((128 + 13))
  (trap '' PIPE; "$cli" "$file" 2>"$tmp/err" | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}")
  check "reader gone, SIGPIPE ignored: exit 1: $file" test $? -eq 1
  check "reader gone, SIGPIPE ignored: told: $file" grep -q "写入错误" "$tmp/err"
done

# Usage.
"$cli" </dev/null >/dev/null 2>"$tmp/err"
check "no file reads standard input" test $? -eq 1 -a "$(cat "$tmp/err")" = "vellumix-cli: -: 文件是空的，没有可转换的内容"
"$cli" --bogus "$tmp/photo.PNG" >/dev/null 2>&1
check "bad option exit 2" test $? -eq 2
check "version" test "$("$cli" --version)" = "vellumix-cli $VELLUMIX_VERSION"
# --help is one screen, at most 24 lines of at most 80 columns (a Chinese character takes two),
# in the messages' language, and sends the reader to the manual page for the rest.
size='import sys, unicodedata as u
lines = sys.stdin.read().split("\n")
width = lambda line: sum(2 if u.east_asian_width(c) in "WF" else 1 for c in line)
print(len(lines) - 1 if lines[-1] == "" else 999, max(map(width, lines)))'
while read -r language first; do
  env LC_ALL=C.UTF-8 LANGUAGE=$language "$cli" --help >"$tmp/help" 2>"$tmp/err"
  check "help $language: exit 0" test $? -eq 0 -a ! -s "$tmp/err"
  check "help $language: its language" test "$(head -n 1 "$tmp/help")" = "$first"
  read -r lines columns < <(python3 -c "$size" <"$tmp/help")
  check "help $language: $lines lines, one screen" test "$lines" -le 24
  check "help $language: $columns columns at most" test "$columns" -le 80
  check "help $language: the manual for the rest" grep -qF 'vellumix-cli(1)' "$tmp/help"
done <<'TABLE'
zh_CN 用法：vellumix-cli [选项]... [文件]...
en Usage: vellumix-cli [OPTION]... [FILE]...
TABLE
cp "$tmp/图 片.gif" "$tmp/-dash.gif"
check "-- ends options" bash -c "cd '$tmp' && '$cli' -- -dash.gif | grep -q R0lGODlh"

# Standard input: with no FILE or with -; --type names its format, else its content does (and
# random bytes are none of the formats: refused, with the files around it converted).
"$cli" -t png <"$tmp/photo.PNG" >"$tmp/out" 2>"$tmp/err"
check "stdin exit 0" test $? -eq 0
check "stdin output" cmp -s "$tmp/out" "$tmp/want"
check "stdin through a pipe" bash -c "cat '$tmp/photo.PNG' | '$cli' --type=PNG - | cmp -s - '$tmp/want'"
cp "$tmp/图 片.gif" "$tmp/pic.gif"
while read -r want args; do
  "$cli" $args <"$tmp/photo.PNG" >"$tmp/out" 2>"$tmp/err"
  check "stdin of no known content exit 1: '$args'" test $? -eq 1
  check "stdin of no known content told: '$args'" grep -qxF "vellumix-cli: -: 内容不是已知的图像格式（PNG、GIF、JPEG、BMP、TIFF、WebP、AVIF、ICO、SVG）" "$tmp/err"
  check "stdin of no known content writes nothing of it: '$args'" test "$(paste -sd, "$tmp/out")" = "${want#-}"
done <<TABLE
-
- -
data:image/gif;base64,R0lGODlh,data:image/gif;base64,R0lGODlh $tmp/pic.gif - $tmp/pic.gif
TABLE
: | "$cli" -t gif >"$tmp/out" 2>"$tmp/err"
check "empty stdin exit 1" test $? -eq 1
check "empty stdin told" grep -qF -- "-: 文件是空的" "$tmp/err"
# - among files, in its place; --type applies to the named files too.
"$cli" -t gif "$tmp/图 片.gif" - "$tmp/notes.txt" <"$tmp/photo.PNG" >"$tmp/out" 2>"$tmp/err"
check "- among files exit 0" test $? -eq 0
{ printf 'data:image/gif;base64,R0lGODlh\n'; sed 's/image\/png/image\/gif/' "$tmp/want";
  printf 'data:image/gif;base64,eA==\n'; } >"$tmp/want-mixed"
check "- among files output" cmp -s "$tmp/out" "$tmp/want-mixed"
# --type does not excuse a missing file; an unknown --type is a usage error.
"$cli" -t png "$tmp/missing.txt" >/dev/null 2>"$tmp/err"
check "--type keeps the path check" grep -qF "$tmp/missing.txt: 请选择图像文件" "$tmp/err"
for type in txt "" "--window-types --type=svg"; do
  [ "${type#--}" = "$type" ] && type=--type=$type
  "$cli" $type "$tmp/photo.PNG" >"$tmp/out" 2>/dev/null
  check "'$type' exit 2" test $? -eq 2
  check "'$type' writes nothing" test ! -s "$tmp/out"
done
# A long standard input streams after its first part, to the same bytes.
check "long stdin" bash -c "'$cli' -t gif <'$tmp/long.gif' | cmp -s - '$tmp/want-long'"

# The CSS and HTML forms, on the short path, the writer thread and the stream.
printf 'data:image/gif;base64,' >"$tmp/want-prefix"
for file in "$tmp/图 片.gif" "$tmp/long.gif"; do
  body=$(base64 -w0 "$file")
  "$cli" --css "$file" >"$tmp/out"
  check "--css: $file" test "$(cat "$tmp/out")" = "url(\"data:image/gif;base64,$body\")"
  "$cli" --html "$file" >"$tmp/out"
  check "--html: $file" test "$(cat "$tmp/out")" = "<img src=\"data:image/gif;base64,$body\" alt=\"\">"
  check "--html ends in a newline: $file" test "$(tail -c 1 "$tmp/out" | od -An -tx1 | tr -d ' ')" = 0a
done
"$cli" --css --html "$tmp/photo.PNG" >"$tmp/out" 2>"$tmp/err"
check "--css with --html exit 2" test $? -eq 2
check "--css with --html writes nothing" test ! -s "$tmp/out"

# Media types: the registered ones by default (and with --standard-types), the window's table
# with --window-types, which refuses what the window refuses.
while read -r ext window standard; do
  cp "$tmp/图 片.gif" "$tmp/t.$ext"
  "$cli" --window-types "$tmp/t.$ext" >"$tmp/out" 2>"$tmp/err"
  if [ "$window" = - ]; then
    check "$ext refused with --window-types" grep -qxF "vellumix-cli: $tmp/t.$ext: 未知的图像格式!" "$tmp/err"
    check "$ext refused with --window-types: nothing out" test ! -s "$tmp/out"
  else
    check "$ext window type" grep -qxF "data:$window;base64,R0lGODlh" "$tmp/out"
  fi
  for table in "" --standard-types "--window-types --standard-types"; do
    "$cli" $table "$tmp/t.$ext" >"$tmp/out" 2>/dev/null
    check "$ext standard type '$table'" grep -qxF "data:$standard;base64,R0lGODlh" "$tmp/out"
  done
done <<'TABLE'
gif  image/gif  image/gif
jpg  image/jpg  image/jpeg
JPEG image/jpeg image/jpeg
jpe  image/jpe  image/jpeg
bmp  image/bmp  image/bmp
png  image/png  image/png
tif  image/tif  image/tiff
tiff image/tiff image/tiff
webp -          image/webp
avif -          image/avif
ico  -          image/vnd.microsoft.icon
woff2 -         font/woff2
WOFF -          font/woff
ttf  -          font/ttf
otf  -          font/otf
eot  -          application/vnd.ms-fontobject
TABLE
cp "$tmp/图 片.gif" "$tmp/t.svg"
"$cli" --window-types "$tmp/t.svg" >/dev/null 2>"$tmp/err"
check "svg refused with --window-types" grep -qF "t.svg: 未知的图像格式!" "$tmp/err"

# SVG goes percent-encoded when that is shorter: every byte value survives the decoding, and
# nothing that could end a url("...") or an attribute, or start a reference, a fragment or an
# escape, stays raw. (The long path makes the percent-encoded form the shorter one.)
for i in $(seq 0 255); do printf "\\x$(printf %02x "$i")"; done >"$tmp/all.svg"
printf '<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0%s"/></svg>\n' \
  "$(printf 'h1%.0s' $(seq 500))" >>"$tmp/all.svg"
percent_decode() { printf '%b' "$(sed 's/%/\\x/g')"; }
for form in "" --css --html; do
  "$cli" --standard-types $form "$tmp/all.svg" >"$tmp/out"
  sed -E 's/^(url\("|<img src=")?data:image\/svg\+xml,//; s/("\)|" alt="">)$//' "$tmp/out" >"$tmp/body"
  check "svg prefix $form" grep -qE '^(url\("|<img src=")?data:image/svg\+xml,' "$tmp/out"
  check "svg round trip $form" cmp -s <(percent_decode <"$tmp/body") "$tmp/all.svg"
  check "svg only safe bytes raw $form" bash -c "! LC_ALL=C grep -q \"[^A-Za-z0-9._~!\\\$'()*+,;=:@/?% -]\" '$tmp/body'"
  check "svg every % starts an escape $form" bash -c "! grep -qE '%([^0-9A-F]|.[^0-9A-F])' '$tmp/body'"
done
check "svg readable" bash -c "'$cli' --standard-types '$tmp/all.svg' | grep -qF 'xmlns=%22http://www.w3.org/2000/svg%22'"
# Up to 16 MiB an SVG is read whole and goes in the shorter form (here percent-encoded: 20 bytes
# for each 16); a longer one streams in Base64, as it is, even with --minify-svg.
yes 'abcd efgh ijkl<' | head -c 16777216 >"$tmp/whole.svg"
{ printf 'data:image/svg+xml,'; sed 's/</%3C/g' "$tmp/whole.svg" | tr '\n' '\001' |
  sed 's/\x01/%0A/g'; echo; } >"$tmp/want-svg"
check "16 MiB svg read whole" bash -c "'$cli' --standard-types '$tmp/whole.svg' | cmp -s - '$tmp/want-svg'"
yes 'abcd efgh ijkl<' | head -c 16777217 >"$tmp/long.svg"
{ printf 'data:image/svg+xml;base64,'; base64 -w0 "$tmp/long.svg"; echo; } >"$tmp/want-svg"
check "long svg streams" bash -c "'$cli' --standard-types '$tmp/long.svg' | cmp -s - '$tmp/want-svg'"
check "long svg not minified" bash -c "'$cli' --standard-types --minify-svg '$tmp/long.svg' | cmp -s - '$tmp/want-svg'"
check "long svg from stdin" bash -c "'$cli' --standard-types -t svg <'$tmp/long.svg' | cmp -s - '$tmp/want-svg'"

# Content: the smallest input of each format, by standard input (no --type), by a name that
# says nothing with --sniff, and with --sniff and --window-types, which refuses what the window
# refuses. Rows: the fixture, its type by default, its type in the window's table ("-": refused).
mkdir "$tmp/k"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$tmp/k/png"
printf '\x89PNG\r\n\x1a' >"$tmp/k/png-cut"
printf 'GIF87a' >"$tmp/k/gif"
printf '\xff\xd8\xff\xe0' >"$tmp/k/jpeg"
printf 'BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0' >"$tmp/k/bmp"
printf 'MM\0*\0\0\0\x08' >"$tmp/k/tiff"
printf 'RIFF\x24\0\0\0WEBPVP8L\x18\0\0\0' >"$tmp/k/webp"
printf '\0\0\0\x14ftypavif\0\0\0\0mif1' >"$tmp/k/avif"
printf '\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\x28\0\0\0\x16\0\0\0' >"$tmp/k/ico"
printf '<?xml version="1.0"?>\n<!-- <html> -->\n<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "svg11.dtd">\n<svg/>\n' >"$tmp/k/svg"
printf '<?xml version="1.0"?>\n<!-- <svg> -->\n<html/>\n' >"$tmp/k/xml"
printf 'wOF2\0\1\0\0\0\0\x04\0' >"$tmp/k/woff2"
printf 'wOFF\0\1\0\0\0\0\x04\0' >"$tmp/k/woff"
printf '\0\1\0\0\0\1\0\x10\0\0\0\0OS/2' >"$tmp/k/ttf"
printf 'OTTO\0\1\0\x10\0\0\0\0CFF ' >"$tmp/k/otf"
# EOT: 5000 bytes in all, 4000 of font data, version 2.1, then the magic number at 34.
{ printf '\x88\x13\0\0\xa0\x0f\0\0\1\0\2\0'; head -c 22 /dev/zero; printf 'LP'; } >"$tmp/k/eot"
unknown="内容不是已知的图像格式（PNG、GIF、JPEG、BMP、TIFF、WebP、AVIF、ICO、SVG）"
# The line an input gives as this media type: Base64, or the percent-encoding of SVG.
line_as() {
  if [ "$1" = image/svg+xml ]; then "$cli" -t svg <"$2"; else echo "data:$1;base64,$(base64 -w0 "$2")"; fi
}
while read -r fixture standard window; do
  file=$tmp/k/$fixture
  for run in stdin sniff window; do
    case $run in
      stdin) args=() want=$standard name=- ;;
      sniff) args=(--sniff "$file") want=$standard name=$file ;;
      window) args=(--window-types --sniff "$file") want=$window name=$file ;;
    esac
    "$cli" "${args[@]}" <"$file" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    if [ "$want" = - ]; then
      check "$fixture by $run: exit 1" test $rc -eq 1
      check "$fixture by $run: nothing out" test ! -s "$tmp/out"
      if [ "$standard" = - ]; then said=$unknown; else said="未知的图像格式!"; fi
      check "$fixture by $run: told" grep -qxF "vellumix-cli: $name: $said" "$tmp/err"
    else
      check "$fixture by $run: exit 0" test $rc -eq 0
      check "$fixture by $run: as $want" test "$(cat "$tmp/out")" = "$(line_as "$want" "$file")"
      check "$fixture by $run: quiet" test ! -s "$tmp/err"
    fi
  done
done <<'TABLE'
png     image/png                image/png
png-cut -                        -
gif     image/gif                image/gif
jpeg    image/jpeg               image/jpg
bmp     image/bmp                image/bmp
tiff    image/tiff               image/tif
webp    image/webp               -
avif    image/avif               -
ico     image/vnd.microsoft.icon -
svg     image/svg+xml            -
xml     -                        -
woff2   font/woff2               -
woff    font/woff                -
ttf     font/ttf                 -
otf     font/otf                 -
eot     application/vnd.ms-fontobject -
TABLE
check "svg by content is percent-encoded" bash -c "'$cli' <'$tmp/k/svg' | grep -qF 'data:image/svg+xml,%3C?xml'"

# A name whose extension and content are different formats: converted as the extension says,
# with a warning naming both (exit 0); never for two names of one format, nor for content that
# is none of the formats. Rows: the fixture, the name it is given, the content's name in the
# warning ("-": none).
while read -r fixture name content; do
  cp "$tmp/k/$fixture" "$tmp/k/$name"
  "$cli" "$tmp/k/$name" >"$tmp/out" 2>"$tmp/err"
  check "$fixture as $name: exit 0" test $? -eq 0
  ext=$(echo "${name##*.}" | tr A-Z a-z)
  check "$fixture as $name: as its extension" test "$(cat "$tmp/out")" = "$("$cli" -t "$ext" <"$tmp/k/$fixture")"
  if [ "$content" = - ]; then
    check "$fixture as $name: no warning" test ! -s "$tmp/err"
  else
    check "$fixture as $name: warned" test "$(cat "$tmp/err")" = "vellumix-cli: $tmp/k/$name: 警告：扩展名是 .$ext，但内容是 $content 格式（--sniff 按内容取格式）"
  fi
done <<'TABLE'
png  shot.jpg   PNG
svg  icon.png   SVG
jpeg photo.TIF  JPEG
gif  anim.webp  GIF
jpeg a.jpeg     -
jpeg a.JPE      -
jpeg a.jpg      -
tiff scan.tif   -
tiff scan.TIFF  -
svg  icon.svg   -
xml  feed.svg   -
woff2 body.woff  WOFF2
png  logo.woff2 PNG
otf  body.ttf   OpenType
ttf  body.otf   -
ttf  body.TTF   -
woff body.woff  -
eot  old.eot    -
eot  old.ttf    EOT
TABLE
check "warning in English" bash -c "env LC_ALL=C LANGUAGE=en '$cli' '$tmp/k/shot.jpg' 2>&1 >/dev/null | grep -qxF \"vellumix-cli: $tmp/k/shot.jpg: warning: the extension is .jpg but the content is PNG (--sniff goes by the content)\""
# --type is the user's word, --window-types the window's way: neither warns. --sniff goes by the
# content; content of no known format is refused and the next FILE still goes.
while read -r want args; do
  "$cli" $args "$tmp/k/shot.jpg" >"$tmp/out" 2>"$tmp/err"
  check "shot.jpg with '$args': exit 0" test $? -eq 0
  check "shot.jpg with '$args': quiet" test ! -s "$tmp/err"
  check "shot.jpg with '$args': as $want" test "$(cat "$tmp/out")" = "$(line_as "$want" "$tmp/k/png")"
done <<'TABLE'
image/jpg  --window-types
image/gif  -t gif
image/png  --sniff
image/jpeg -t image/jpeg
TABLE
"$cli" --sniff "$tmp/notes.txt" "$tmp/k/shot.jpg" >"$tmp/out" 2>"$tmp/err"
check "--sniff refusal exit 1" test $? -eq 1
check "--sniff refusal told" grep -qxF "vellumix-cli: $tmp/notes.txt: $unknown" "$tmp/err"
check "--sniff refusal: the next FILE goes on" test "$(cat "$tmp/out")" = "$(line_as image/png "$tmp/k/png")"
# A file that streams is sniffed from its first piece, and standard input from what it read.
{ cat "$tmp/k/png"; head -c 17825795 /dev/urandom; } >"$tmp/long-png.jpg"
"$cli" "$tmp/long-png.jpg" >"$tmp/out" 2>"$tmp/err"
check "long: as its extension" cmp -s "$tmp/out" <(line_as image/jpeg "$tmp/long-png.jpg")
check "long: warned" grep -qF "long-png.jpg: 警告：扩展名是 .jpg，但内容是 PNG 格式" "$tmp/err"
check "long --sniff" bash -c "'$cli' --sniff '$tmp/long-png.jpg' | cmp -s - <(echo \"data:image/png;base64,\$(base64 -w0 '$tmp/long-png.jpg')\")"
check "long stdin by content" bash -c "cat '$tmp/long-png.jpg' | '$cli' | cmp -s - <(echo \"data:image/png;base64,\$(base64 -w0 '$tmp/long-png.jpg')\")"
check "long of no known content refused with --sniff" bash -c "'$cli' --sniff '$tmp/long.gif' 2>&1 >/dev/null | grep -qF '$unknown'"
rm -f "$tmp/long-png.jpg"
# The forms of --type: an extension with or without its dot, a media type of the table in use.
for type in png .png .PNG image/png IMAGE/PNG; do
  check "-t $type" test "$("$cli" -t "$type" <"$tmp/k/gif")" = "data:image/png;base64,R0lGODdh"
done
"$cli" -t image/jpg <"$tmp/k/jpeg" >"$tmp/out" 2>"$tmp/err"
check "-t image/jpg exit 2" test $? -eq 2
check "-t image/jpg told" grep -qxF "vellumix-cli: “image/jpg”不是注册的媒体类型，请用 image/jpeg" "$tmp/err"
check "-t image/jpg with --window-types" test "$("$cli" --window-types -t image/jpg <"$tmp/k/jpeg")" = "data:image/jpg;base64,/9j/4A=="
"$cli" --sniff -t png "$tmp/k/png" >"$tmp/out" 2>"$tmp/err"
check "--sniff with -t exit 2" test $? -eq 2 -a ! -s "$tmp/out"

# --max-size: exactly SIZE passes, one byte more is refused before anything of it is written.
head -c 1024 /dev/urandom >"$tmp/k.png"
head -c 1025 /dev/urandom >"$tmp/k1.png"
while read -r size file verdict; do
  for input in file stdin; do
    if [ $input = file ]; then
      "$cli" --max-size="$size" "$tmp/$file" >"$tmp/out" 2>"$tmp/err"
    else
      "$cli" --max-size "$size" -t png <"$tmp/$file" >"$tmp/out" 2>"$tmp/err"
    fi
    rc=$?
    if [ "$verdict" = pass ]; then
      check "max-size $size $file $input passes" test $rc -eq 0 -a -s "$tmp/out"
    elif [ $input = stdin ] && [ "$verdict" = cut ]; then
      # Past the whole-read size standard input streams: the line is begun, then cut.
      check "max-size $size $file stdin exit 1" test $rc -eq 1
      check "max-size $size $file stdin cut" test "$(tail -c 1 "$tmp/out" | od -An -c | tr -d ' ')" != '\n'
    else
      check "max-size $size $file $input exit 1" test $rc -eq 1
      check "max-size $size $file $input writes nothing" test ! -s "$tmp/out"
      check "max-size $size $file $input told" grep -qF "限制" "$tmp/err"
    fi
  done
done <<'TABLE'
1024 k.png  pass
1023 k.png  refuse
1K   k.png  pass
1k   k1.png refuse
1025 k1.png pass
17M  long.gif cut
1G   long.gif pass
0    k.png  refuse
TABLE
for size in "" K 12X 1.5M -1 1KB 99999999999999999999; do
  "$cli" --max-size="$size" "$tmp/k.png" >/dev/null 2>"$tmp/err"
  check "bad --max-size '$size' exit 2" test $? -eq 2
done
# Standard input past a limit above the whole-read size: the line is cut where it passed it.
"$cli" -t gif --max-size=17825794 <"$tmp/long.gif" >"$tmp/out" 2>"$tmp/err"
check "long stdin past the limit exit 1" test $? -eq 1
check "long stdin past the limit has no newline" test "$(tail -c 1 "$tmp/out" | od -An -c | tr -d ' ')" != '\n'
check "long stdin within the limit" bash -c "'$cli' -t gif --max-size=17825795 <'$tmp/long.gif' | cmp -s - '$tmp/want-long'"

# The whole-read size, 16 MiB: an input up to it is all or nothing, files and standard input
# alike. Limits at it and one byte either side, inputs of it and one byte either side: an input
# within the limit gives its line; one past it is refused before a byte of it is written.
whole=16777216
for n in $((whole - 1)) $whole $((whole + 1)); do
  head -c "$n" /dev/urandom >"$tmp/w$n.gif"
  { printf 'data:image/gif;base64,'; base64 -w0 "$tmp/w$n.gif"; echo; } >"$tmp/want-w$n"
done
for size in $((whole - 1)) $whole $((whole + 1)); do
  for n in $((whole - 1)) $whole $((whole + 1)); do
    for input in file stdin; do
      what="max-size $size, $n bytes of $input"
      if [ $input = file ]; then
        "$cli" --max-size=$size "$tmp/w$n.gif" >"$tmp/out" 2>"$tmp/err"
      else
        cat "$tmp/w$n.gif" | "$cli" --max-size=$size -t gif >"$tmp/out" 2>"$tmp/err"
      fi
      rc=$?
      if [ "$n" -le "$size" ]; then
        check "$what: exit 0" test $rc -eq 0
        check "$what: its line" cmp -s "$tmp/out" "$tmp/want-w$n"
      else
        check "$what: exit 1" test $rc -eq 1
        check "$what: nothing written" test ! -s "$tmp/out"
        check "$what: told" grep -qF "限制（$size 字节）" "$tmp/err"
      fi
    done
  done
done
rm -f "$tmp"/w*.gif "$tmp"/want-w*

# -o: FILE replaced when all went well; untouched, with no temporary left, when not.
mkdir "$tmp/o"
printf 'old\n' >"$tmp/o/result.txt"
"$cli" -o "$tmp/o/result.txt" "$tmp/photo.PNG" >"$tmp/out" 2>"$tmp/err"
check "-o exit 0" test $? -eq 0
check "-o writes FILE" cmp -s "$tmp/o/result.txt" "$tmp/want"
check "-o writes nothing to stdout" test ! -s "$tmp/out"
check "-o leaves only FILE" test "$(ls -A "$tmp/o")" = result.txt
if [ "$wine" = 0 ]; then
  : >"$tmp/o/plain"
  check "-o mode as a new file's" test "$(stat -c %a "$tmp/o/result.txt")" = "$(stat -c %a "$tmp/o/plain")"
  rm "$tmp/o/plain"
fi
for args in "$tmp/missing.png" "$tmp/photo.PNG $tmp/notes.txt" "--max-size=1 $tmp/long.gif"; do
  printf 'old\n' >"$tmp/o/result.txt"
  "$cli" -o "$tmp/o/result.txt" $args >/dev/null 2>"$tmp/err"
  check "-o failure exit 1: $args" test $? -eq 1
  check "-o failure keeps FILE: $args" test "$(cat "$tmp/o/result.txt")" = old
  check "-o failure leaves no temporary: $args" test "$(ls -A "$tmp/o")" = result.txt
done
"$cli" -o "$tmp/o/new.txt" --css --standard-types "$tmp/long.gif" 2>/dev/null
check "-o new FILE streams" test "$(cat "$tmp/o/new.txt")" = "$(printf 'url("'; sed 's/$/")/' "$tmp/want-long")"
"$cli" -o "$tmp/no-such-folder/x.txt" "$tmp/photo.PNG" >/dev/null 2>"$tmp/err"
check "-o into a missing folder exit 1" test $? -eq 1
check "-o into a missing folder told" grep -qF "no-such-folder/x.txt" "$tmp/err"
check "-o - is stdout" bash -c "'$cli' -o - '$tmp/photo.PNG' | cmp -s - '$tmp/want'"

# Messages follow the locale: the first of LC_ALL, LC_MESSAGES, LANG; LANGUAGE first unless the
# locale is C. Rows marked "posix" set what Wine's launcher overrides.
while read -r where want settings; do
  [ "$wine" = 1 ] && [ "$where" = posix ] && continue
  env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE $settings "$cli" "$tmp/notes.txt" 2>"$tmp/err" >/dev/null
  env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE $settings "$cli" --bogus 2>>"$tmp/err" >/dev/null
  if [ "$want" = zh ]; then
    check "Chinese under $settings" grep -qF "notes.txt: 未知的图像格式!" "$tmp/err"
    check "Chinese usage under $settings" grep -qF "未知的选项“--bogus”" "$tmp/err"
  else
    check "English under $settings" grep -qF "notes.txt: unknown image format!" "$tmp/err"
    check "English usage under $settings" grep -qF "unknown option '--bogus'" "$tmp/err"
  fi
done <<'TABLE'
posix en LC_ALL=C
posix zh LC_ALL=zh_CN.UTF-8
posix zh LC_ALL=zh_TW.UTF-8 LANG=en_US.UTF-8
posix en LC_ALL=en_US.UTF-8 LANG=zh_CN.UTF-8
posix zh LC_MESSAGES=zh_CN.UTF-8 LANG=en_US.UTF-8
posix zh LANG=zh_CN.GB18030
posix en LC_ALL=C LANGUAGE=zh_CN
posix en LC_ALL=POSIX LANGUAGE=zh_CN
posix en LANG=zh_CN.UTF-8 LANGUAGE=en_GB:zh_CN
both  zh LC_ALL=C.UTF-8 LANGUAGE=fr:zh_CN
both  en LC_ALL=C.UTF-8 LANGUAGE=en
TABLE
check "English empty file" bash -c "env LC_ALL=C LANGUAGE=en '$cli' '$tmp/empty.jpg' 2>&1 | grep -qF 'empty.jpg: the file is empty'"

# A standard stream closed before the start: the files the program opens next do not take its
# place, so no message ends up in the output, and reading a closed standard input fails. Rows:
# the streams closed (a comma between two), then the options ("-": none).
printf 'GIF89a' >"$tmp/g.png"  # the content-mismatch warning, and no size in its header
while read -r closed args; do
  [ "$args" = - ] && args=
  rm -f "$tmp/c.uri"
  "$cli" $args "$tmp/g.png" >"$tmp/want" 2>/dev/null
  bash -c "exec ${closed//,/ }; exec '$cli' -o '$tmp/c.uri' $args '$tmp/g.png'"
  check "$closed $args: exit 0" test $? -eq 0
  check "$closed $args: only the output" cmp -s "$tmp/c.uri" "$tmp/want"
done <<'TABLE'
2>&-           -
2>&-           --html --size
1>&-           --html --size
1>&-,2>&-      --class --size
0<&-,2>&-      --html --size
TABLE
rm -f "$tmp/c.uri"
bash -c "exec 0<&-; exec '$cli' -o '$tmp/c.uri' -t gif -" 2>"$tmp/err"
check "closed standard input: exit 1" test $? -eq 1
check "closed standard input: -o not made" test ! -e "$tmp/c.uri"
check "closed standard input: told" grep -qF -- "-: " "$tmp/err"

finish "cli"
