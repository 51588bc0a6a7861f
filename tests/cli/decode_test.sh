#!/usr/bin/env bash
# vellumix-cli --decode from outside: the round trip of real files through every output form,
# each form an input may take, each refusal with its message and offset, and -o left as it was.
set -u
cli=$1
wine=${VELLUMIX_CLI_UNDER_WINE:-0}
export LANGUAGE=zh_CN
[ "$wine" = 1 ] || export LC_ALL=zh_CN.UTF-8 2>/dev/null
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"

head -c 100003 /dev/urandom >"$tmp/photo.png"
# Every byte value, each after every other (65536 pairs).
for a in $(seq 0 255); do printf "\\$(printf %03o "$a")"; done >"$tmp/row"
for a in $(seq 0 255); do cat "$tmp/row"; done >"$tmp/all.bin"
head -c 17825795 /dev/urandom >"$tmp/long.gif"  # past the whole-read size: streams

# Encode, decode: the same bytes, whatever the output form, into a file and through a pipe.
for file in photo.png all.bin long.gif; do
  for form in "" --css --html --standard-types; do
    "$cli" -t png $form "$tmp/$file" >"$tmp/uri" 2>/dev/null
    "$cli" -d "$tmp/uri" >"$tmp/out" 2>"$tmp/err"
    check "round trip exit 0: $file $form" test $? -eq 0
    check "round trip: $file $form" cmp -s "$tmp/out" "$tmp/$file"
    check "round trip quiet: $file $form" test ! -s "$tmp/err"
  done
  check "round trip through pipes: $file" \
    bash -c "'$cli' -t png '$tmp/$file' | '$cli' -d | cmp -s - '$tmp/$file'"
done

# A URI of 4 MiB or more read whole is read on several threads (convert::ParallelReading); one
# wrapped at 76 columns, as base64 writes it, decodes line by line. On 1 and 4 threads, whole
# and streamed, the same bytes as base64 -d.
head -c 3145733 /dev/urandom >"$tmp/mid.bin"
for file in mid.bin long.gif; do
  for wrap in 0 76; do
    { printf 'data:;base64,'; base64 -w$wrap "$tmp/$file"; } >"$tmp/uri"
    for threads in 1 4; do
      "$cli" -d --threads=$threads "$tmp/uri" >"$tmp/out" 2>"$tmp/err"
      check "$file wrapped at $wrap on $threads threads" cmp -s "$tmp/out" "$tmp/$file"
    done
  done
done

# A long URI's plain Base64 is decoded on the workers, 2 MiB of text a piece, and whatever else
# it holds on one thread: on 4 threads, the same bytes, message and exit status as on 1, with a
# byte changed on either side of the boundary of the first two pieces (2 MiB after the 192 KiB
# read first). Headers of 13 to 16 bytes start the pieces at each place in a Base64 group. Where it
# stands: at the boundary, the byte before, those after it; what it becomes: a bad byte,
# padding, white space, a percent-escape, a fragment. (Of a refused input, what came before the
# refusal goes out as far as the last whole piece read, whose size differs: one output is the
# start of the other.)
base64 -w0 "$tmp/long.gif" >"$tmp/long.b64"
first=$((3 << 16)) piece=$((2 << 20))
headers=('data:;base64,' 'data:a;base64,' 'data:ab;base64,' 'url("data:abc;base64,')
edits=('!' '=' ' ' '\n' '%%41' '#')
places=(-1 0 1 2 3)
[ "$wine" = 1 ] && headers=('data:;base64,') edits=('!' ' ') places=(0 1)
same_on_4() {  # same_on_4 NAME: the 1 and 4 thread runs of $tmp/case.uri gave the same
  "$cli" -d --threads=1 "$tmp/case.uri" >"$tmp/out1" 2>"$tmp/err1"
  local status1=$?
  "$cli" -d --threads=4 "$tmp/case.uri" >"$tmp/out4" 2>"$tmp/err4"
  check "4 threads exit as 1: $1" test $? -eq $status1
  if [ $status1 -eq 0 ]; then
    check "4 threads bytes as 1: $1" cmp -s "$tmp/out1" "$tmp/out4"
  else
    local n1 n4
    n1=$(wc -c <"$tmp/out1") n4=$(wc -c <"$tmp/out4")
    check "4 threads bytes before the refusal as 1: $1" \
      cmp -s -n $((n1 < n4 ? n1 : n4)) "$tmp/out1" "$tmp/out4"
  fi
  check "4 threads message as 1: $1" cmp -s "$tmp/err1" "$tmp/err4"
}
for header in "${headers[@]}"; do
  closing=''
  [ "${header:0:4}" = url\( ] && closing='")'
  { printf '%s' "$header"; cat "$tmp/long.b64"; printf '%s' "$closing"; } >"$tmp/plain.uri"
  cp "$tmp/plain.uri" "$tmp/case.uri"
  same_on_4 "$header unchanged"
  check "4 threads as base64 -d: $header" cmp -s "$tmp/out4" "$tmp/long.gif"
  for boundary in $((first + piece)); do
    for place in "${places[@]}"; do
      for edit in "${edits[@]}"; do
        cp "$tmp/plain.uri" "$tmp/case.uri"
        printf "$edit" | dd of="$tmp/case.uri" bs=1 seek=$((boundary + place)) conv=notrunc \
          status=none
        same_on_4 "$header, $edit at $boundary + $place"
      done
    done
  done
done
# Controls and spaces at the end, and a lone character, in the last piece.
{ printf 'data:;base64,'; cat "$tmp/long.b64"; printf ' \001\t '; } >"$tmp/case.uri"
same_on_4 "controls at the end"
check "controls at the end as base64 -d" cmp -s "$tmp/out4" "$tmp/long.gif"
{ printf 'data:;base64,'; head -c -1 "$tmp/long.b64"; printf 'AB'; } >"$tmp/case.uri"
same_on_4 "a lone character at the end"
check "a lone character refused" grep -qF "单个字符结尾" "$tmp/err4"
# Wrapped at 76 columns, each piece's whole lines after its first line break are made apart;
# a byte changed in the lines either side of the boundary shifts the groups of its line.
{ printf 'data:;base64,'; base64 -w76 "$tmp/long.gif"; } >"$tmp/plain.uri"
cp "$tmp/plain.uri" "$tmp/case.uri"
same_on_4 "wrapped at 76"
check "wrapped at 76 as base64 -d" cmp -s "$tmp/out4" "$tmp/long.gif"
for place in -80 -1 0 1 80; do
  for edit in '!' ' ' '\n' '='; do
    cp "$tmp/plain.uri" "$tmp/case.uri"
    printf "$edit" | dd of="$tmp/case.uri" bs=1 seek=$((first + piece + place)) conv=notrunc \
      status=none
    same_on_4 "wrapped at 76, $edit at $((first + piece)) + $place"
  done
done
# Padding after whole groups at the end of the piece's last whole line, white space after it:
# the decoder would refuse it at the next line, so the piece is not made apart.
line_end=$((13 + ((first + piece - 13 - 76) / 77) * 77 + 76))
cp "$tmp/plain.uri" "$tmp/case.uri"
printf '=\n\n\n' | dd of="$tmp/case.uri" bs=1 seek=$((line_end - 4)) conv=notrunc status=none
same_on_4 "wrapped at 76, padding ending a piece's lines"
check "wrapped at 76, padding ending a piece's lines refused" \
  grep -qF "偏移 $((line_end - 4)) 处的字节无效" "$tmp/err4"

# Each form an input may take, and what may surround it: the input, then the bytes it holds.
forms=(
  'data:image/png;base64,SGk='                      'Hi'
  'url(data:image/png;base64,SGk=)\n'               'Hi'
  'url("data:image/png;base64,SGk=")'               'Hi'
  " url('data:;base64,SGk=')\r\n"                   'Hi'
  'src="data:image/gif;base64,SGk="'                'Hi'
  "src='data:image/gif;base64,SGk='"                'Hi'
  '<img src="data:image/png;base64,SGk=" alt="">\n' 'Hi'
  'data:;base64,S\nGk\t=\n'                         'Hi'
  'data:;base64,SGVsbG8'                            'Hello'
  'data:;base64,'                                   ''
  'data:image/svg+xml,%%3Csvg%%2F%%3E'              '<svg/>'
  'url(data:,100%%25%%)'                            '100%%%%'
)
for ((i = 0; i < ${#forms[@]}; i += 2)); do
  printf "${forms[i]}" >"$tmp/in"
  "$cli" -d "$tmp/in" >"$tmp/out" 2>"$tmp/err"
  check "form exit 0: ${forms[i]}" test $? -eq 0
  check "form bytes: ${forms[i]}" test "$(cat "$tmp/out")" = "$(printf "${forms[i + 1]}")"
done

# Each refusal: exit 1, nothing written, the message (with the offset of the first bad byte,
# counted from the input's first byte).
refusals=(
  'hello'                         '不是 data URI'
  'data:image/png;base64'         '不是 data URI'
  'data:;base64,SGk*'             '偏移 16 处的字节无效'
  '  url(data:;base64,SG=k)'      '偏移 21 处的字节无效'
  'data:;base64,SGk==\n'          '偏移 16 处的字节无效'
  'data:;base64,SGVsS'            'Base64 以偏移 17 处的单个字符结尾'
  'url("data:;base64,SGk=")x'     '偏移 24 处的字节无效'
  'src="data:;base64,SGk='        'data URI 缺少结尾的 "'
)
for ((i = 0; i < ${#refusals[@]}; i += 2)); do
  printf "${refusals[i]}" >"$tmp/in"
  "$cli" -d "$tmp/in" >"$tmp/out" 2>"$tmp/err"
  check "refused exit 1: ${refusals[i]}" test $? -eq 1
  check "refused writes nothing: ${refusals[i]}" test ! -s "$tmp/out"
  check "refused told: ${refusals[i]}" grep -qF "$tmp/in: ${refusals[i + 1]}" "$tmp/err"
done
printf 'data:;base64,SGk*' | LANGUAGE=en LC_ALL=C "$cli" -d 2>"$tmp/err" >/dev/null
check "English message" grep -qxF 'vellumix-cli: -: invalid byte at offset 16' "$tmp/err"

# Standard input needs no --type; the bytes of several inputs follow one another, and the first
# refused one ends the run, leaving what came before it.
printf 'data:,a' >"$tmp/a.uri"
printf 'data:;base64,Yg' >"$tmp/b.uri"
check "standard input" test "$(printf 'data:,x' | "$cli" -d)" = x
check "standard input as -" test "$(printf 'data:,x' | "$cli" -d - "$tmp/a.uri")" = xa
check "inputs follow one another" test "$("$cli" -d "$tmp/a.uri" "$tmp/b.uri" "$tmp/a.uri")" = aba
"$cli" -d "$tmp/a.uri" "$tmp/missing.uri" "$tmp/b.uri" >"$tmp/out" 2>"$tmp/err"
check "missing input exit 1" test $? -eq 1
check "missing input stops the run" test "$(cat "$tmp/out")" = a
check "missing input told" grep -qF "$tmp/missing.uri: 找不到该文件" "$tmp/err"

# --max-size counts the input's bytes.
"$cli" -d --max-size=6 "$tmp/a.uri" >"$tmp/out" 2>"$tmp/err"
check "over --max-size exit 1" test $? -eq 1 -a ! -s "$tmp/out"
check "over --max-size told" grep -qF "文件超过 --max-size 限制（6 字节）" "$tmp/err"
check "at --max-size" test "$("$cli" -d --max-size=7 "$tmp/a.uri")" = a

# What shapes a URI does not go with --decode.
for option in --css --html -tpng --standard-types --window-types --sniff --class --size --json --raw --minify-svg --base64 --copy; do
  "$cli" -d $option "$tmp/a.uri" >"$tmp/out" 2>"$tmp/err"
  check "usage error: -d $option" test $? -eq 2 -a ! -s "$tmp/out"
  check "usage error told: -d $option" grep -qF -- "--decode 不能与 --" "$tmp/err"
done

# -o: FILE gets the bytes when every input was decoded, and stays as it was when one was not,
# even after a long input streamed part of its bytes out before its bad end.
mkdir "$tmp/o"
"$cli" -t png "$tmp/long.gif" >"$tmp/long.uri"
cp "$tmp/long.uri" "$tmp/long-bad.uri"
printf '*' >>"$tmp/long-bad.uri"
"$cli" -d -o "$tmp/o/bytes" "$tmp/long.uri" "$tmp/a.uri" >"$tmp/out"
check "-o exit 0" test $? -eq 0 -a ! -s "$tmp/out"
check "-o writes the bytes" cmp -s "$tmp/o/bytes" <(cat "$tmp/long.gif"; printf a)
for bad in "$tmp/b.uri $tmp/photo.png" "$tmp/long-bad.uri" "$tmp/a.uri $tmp/missing.uri"; do
  printf old >"$tmp/o/result"
  "$cli" -d -o "$tmp/o/result" $bad >/dev/null 2>"$tmp/err"
  check "-o failure exit 1: $bad" test $? -eq 1
  check "-o failure keeps FILE: $bad" test "$(cat "$tmp/o/result")" = old
  check "-o failure leaves no temporary: $bad" test "$(ls -A "$tmp/o")" = "$(printf 'bytes\nresult')"
done
"$cli" -d "$tmp/long-bad.uri" >"$tmp/out" 2>"$tmp/err"
check "long bad input exit 1" test $? -eq 1
# (Its "=" is then no longer at the end, so the "=" is the first byte that may not be there.)
check "long bad input told" grep -qF "long-bad.uri: 偏移 $(($(wc -c <"$tmp/long.uri") - 2)) 处的字节无效" "$tmp/err"
check "long bad input streamed what came before" cmp -s "$tmp/out" <(head -c "$(wc -c <"$tmp/out")" "$tmp/long.gif")

finish "cli.decode"
