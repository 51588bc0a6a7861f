#!/usr/bin/env bash
# vellumix-cli on several threads: files around the lengths where the workers start (reading a
# file whole, and streaming one) give the same bytes as base64 -w0 on every way out, a file changed or cut while the workers read it
# never completes, and --threads takes 1 to 16 alone.
set -u
cli=$1
wine=${VELLUMIX_CLI_UNDER_WINE:-0}
export LANGUAGE=en
[ "$wine" = 1 ] || export LC_ALL=C.UTF-8
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"

mib=$((1 << 20))
whole=$((4 * mib))       # convert::ParallelReading::kParallelBytes: workers read a file whole
start=$((16 * mib + 1))  # convert::kWholeBytes + 1: the first length that streams
head -c $((start + 3 * mib + 2)) /dev/urandom >"$tmp/source"
printf 'GIF89a' >"$tmp/small.gif"
small='data:image/gif;base64,R0lGODlh'

# Read whole: just below the length where the workers start (one thread), at it, and the
# longest; then streamed: the shortest, one byte past it, and a last piece of two bytes after a
# whole one; each file followed by a short one, which must come out after it.
for n in $((whole - 1)) $whole $((start - 1)) $start $((start + 1)) $((start + 3 * mib + 2)); do
  head -c $n "$tmp/source" >"$tmp/in.png"
  { printf 'data:image/png;base64,'; base64 -w0 "$tmp/in.png"; echo; echo "$small"; } >"$tmp/want"
  for threads in 1 2 4 ""; do
    args=(${threads:+--threads=$threads} "$tmp/in.png" "$tmp/small.gif")
    label="$n bytes, --threads=${threads:-default}"
    "$cli" "${args[@]}" >"$tmp/out" 2>"$tmp/err"
    check "into a file: $label" cmp -s "$tmp/out" "$tmp/want"
    check "quiet: $label" test ! -s "$tmp/err"
    check "through a pipe: $label" bash -c "'$cli' ${args[*]@Q} | cmp -s - '$tmp/want'"
    "$cli" "${args[@]}" >/dev/null 2>"$tmp/err"
    check "into /dev/null: $label" test $? -eq 0 -a ! -s "$tmp/err"
    rm -f "$tmp/o.uri"
    "$cli" "${args[@]}" -o "$tmp/o.uri"
    check "-o: $label" cmp -s "$tmp/o.uri" "$tmp/want"
  done
done

# A long SVG streams, so it goes as Base64 on several threads as on one.
yes 'ab< c' | head -c $((start + 5)) >"$tmp/long.svg"
{ printf 'data:image/svg+xml;base64,'; base64 -w0 "$tmp/long.svg"; echo; } >"$tmp/want-svg"
for n in 1 4; do
  check "long svg on $n threads" bash -c "'$cli' --threads=$n --standard-types '$tmp/long.svg' | cmp -s - '$tmp/want-svg'"
done

# The size of a long image comes from its first piece, read by whichever worker takes it.
{ printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x20\x08\x06\0\0\0'; } >"$tmp/sized.png"
truncate -s $((start + 5)) "$tmp/sized.png"
for n in 1 4; do
  check "long image's size on $n threads" bash -c "'$cli' --threads=$n --html --size '$tmp/sized.png' | tail -c 40 | grep -qF '\" width=\"16\" height=\"32\" alt=\"\">'"
done

# Its format too: the first piece read decides it, before the workers take the rest.
cp "$tmp/sized.png" "$tmp/sized.jpg"
check "long image sniffed on 4 threads" bash -c "'$cli' --threads=4 --sniff '$tmp/sized.jpg' | head -c 22 | grep -qx 'data:image/png;base64,'"
"$cli" --threads=4 "$tmp/sized.jpg" 2>"$tmp/err" | head -c 23 >"$tmp/head"
check "long image named for another format on 4 threads" grep -qx 'data:image/jpeg;base64,' "$tmp/head"
check "long image's warning on 4 threads" grep -qF 'but the content is PNG' "$tmp/err"

# A file changed while the workers read it: the reader of the output takes its first bytes, the
# file is touched (or cut short), then the rest is read. The line stays without its newline, the
# reason is told, the status is 1, and the next file is not started. The output's buffers hold
# far less than the file, so the workers are still reading when the file changes.
cp "$tmp/source" "$tmp/moving.png"
cat "$tmp/source" "$tmp/source" >>"$tmp/moving.png"
{ printf 'data:image/png;base64,'; base64 -w0 "$tmp/moving.png"; } >"$tmp/moving.uri"
for change in "touch" "truncate -s $((start + 2 * mib))"; do
  "$cli" --threads=4 "$tmp/moving.png" "$tmp/small.gif" 2>"$tmp/err" |
    { dd bs=64 count=1 status=none; $change "$tmp/moving.png"; cat; } >"$tmp/out"
  check "$change: exit 1" test "${PIPESTATUS[0]}" -eq 1
  check "$change: told" grep -qF "moving.png: the file changed while it was read" "$tmp/err"
  check "$change: the line has no newline" test "$(tail -c 1 "$tmp/out" | od -An -c | tr -d ' ')" != '\n'
  check "$change: part of the line is out" test -s "$tmp/out"
  check "$change: the next file not started" bash -c "! grep -q R0lGODlh '$tmp/out'"
  check "$change: what came out is the file's start" \
    cmp -s "$tmp/out" <(head -c "$(wc -c <"$tmp/out")" "$tmp/moving.uri")
done

# A failed write ends the workers: a full disk, a reader that goes away.
head -c $((start + 1)) "$tmp/source" >"$tmp/in.png"
if [ -w /dev/full ]; then
  "$cli" --threads=4 "$tmp/in.png" >/dev/full 2>"$tmp/err"
  check "full disk exit 1" test $? -eq 1
  check "full disk told" grep -q "write error" "$tmp/err"
fi
(trap '' PIPE; "$cli" --threads=4 "$tmp/in.png" 2>"$tmp/err" | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}")
check "reader gone, SIGPIPE ignored: exit 1" test $? -eq 1
check "reader gone, SIGPIPE ignored: told" grep -q "write error" "$tmp/err"

# --threads: digits alone, 1 to 16; anything else is a usage error that writes nothing.
for n in 1 16; do
  "$cli" --threads=$n "$tmp/small.gif" >"$tmp/out" 2>"$tmp/err"
  check "--threads=$n takes" test $? -eq 0 -a "$(cat "$tmp/out")" = "$small"
done
for n in 0 17 -1 +4 " 4" 4x 0x4 "" 99999999999999999999; do
  "$cli" --threads="$n" "$tmp/small.gif" >"$tmp/out" 2>"$tmp/err"
  check "--threads='$n' exit 2" test $? -eq 2
  check "--threads='$n' told" grep -qF "invalid thread count '$n' (1 to 16)" "$tmp/err"
  check "--threads='$n' writes nothing" test ! -s "$tmp/out"
done
"$cli" --threads "$tmp/small.gif" >"$tmp/out" 2>"$tmp/err"
check "--threads takes the next argument" test $? -eq 2 -a ! -s "$tmp/out"

finish "${VELLUMIX_TEST_LABEL:-cli.threads}"
