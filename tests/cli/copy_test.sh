#!/usr/bin/env bash
# vellumix-cli --copy on a private X server: what another program pastes is what standard
# output would have had, the serving child outlives the command until another program takes the
# clipboard, and failures leave the clipboard as it was.
set -u
cli=$1
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
xvfb_start || fail_now "no X server"
export LANGUAGE=en LC_ALL=C.UTF-8
paste_clipboard() { timeout 20 xclip -selection clipboard -o; }

# The X libraries are loaded for --copy only: every other start stays as short as it was.
check "libxcb not loaded at start" bash -c "! readelf -d '$cli' | grep -q 'libxcb'"

# A name of its own, so that the child serving it can be found among the processes.
big=$tmp/copy-$$-big.png
head -c 3000001 /dev/urandom >"$big"
printf 'GIF89a' >"$tmp/small.gif"

# Two files, one long enough to go in pieces: the clipboard holds both lines, as one text,
# and the command has printed nothing and ended (its standard output is a pipe that `cat`
# reads to its end, so a child still holding it would keep this waiting).
"$cli" "$big" "$tmp/small.gif" >"$tmp/want"
timeout 20 bash -c "'$cli' --copy '$big' '$tmp/small.gif' | cat >'$tmp/out'; exit \${PIPESTATUS[0]}" \
  2>"$tmp/err"
check "copy exit 0" test $? -eq 0
check "copy prints nothing" test ! -s "$tmp/out" -a ! -s "$tmp/err"
[ -s "$tmp/err" ] && sed 's/^/  it said: /' "$tmp/err"
paste_clipboard >"$tmp/pasted"
check "pasted = standard output" cmp -s "$tmp/pasted" "$tmp/want"
paste_clipboard >"$tmp/pasted"
check "pasted again" cmp -s "$tmp/pasted" "$tmp/want"
timeout 20 xclip -selection clipboard -o -t TARGETS >"$tmp/targets"
check "offers UTF8_STRING and STRING" grep -qx -e UTF8_STRING "$tmp/targets"
check "offers STRING" grep -qx -e STRING "$tmp/targets"
check "child serving" pgrep -f -- "--copy $big" >/dev/null

# Another program takes the clipboard: the child ends.
printf 'taken' | xclip -selection clipboard
gone=1
for _ in $(seq 200); do pgrep -f -- "--copy $big" >/dev/null || { gone=0; break; }; sleep 0.05; done
check "child ends once another program owns it" test "$gone" -eq 0
check "the other program's text" test "$(paste_clipboard)" = taken

# An input refused: nothing goes on the clipboard, status 1.
"$cli" --copy "$tmp/small.gif" "$tmp/missing.png" 2>"$tmp/err"
check "refused exit 1" test $? -eq 1
check "refused named" grep -qF "missing.png" "$tmp/err"
check "clipboard as it was" test "$(paste_clipboard)" = taken

# Standard error closed before the start: the content-mismatch warning stays off the clipboard.
printf 'GIF89a' >"$tmp/g.png"
"$cli" "$tmp/g.png" >"$tmp/want" 2>/dev/null
timeout 20 bash -c "exec 2>&-; exec '$cli' --copy '$tmp/g.png'"
check "standard error closed: exit 0" test $? -eq 0
paste_clipboard >"$tmp/pasted"
check "standard error closed: only the output" cmp -s "$tmp/pasted" "$tmp/want"

# The child keeps none of the caller's descriptors, only its X connection: a descriptor 3 that
# leads into the pipe (the shell's `{ ...; } 3>&1 | ...`) is not held open by it, so the reader
# sees the pipe's end once the command has ended; the child has /dev/null for standard input,
# output and error, and one socket. The same where the kernel has no close_range(2) (strace
# refuses it), and the child goes through /proc/self/fd instead.
held=$tmp/held-$$.gif
cp "$tmp/small.gif" "$held"
# The descriptors of the child serving $held: standard input, output and error by number, and
# anything past them by what it is.
child_fds() {
  local child fd n
  child=$(pgrep -n -f -- "^$cli --copy $held")
  [ -n "$child" ] || { echo "no child"; return; }
  for fd in /proc/"$child"/fd/*; do
    n=${fd##*/}
    [ "$n" -le 2 ] && printf '%s ' "$n" || printf '> 2 '
    readlink "$fd" | sed 's/^socket:.*/socket/'
  done | sort | tr '\n' ' '
}
# Another program takes the clipboard, for one paste only, so that the child ends, and then so
# does that program; true once the child has ended.
take_from_child() {
  printf 'taken again' | xclip -selection clipboard -loops 1
  for _ in $(seq 200); do
    pgrep -f -- "^$cli --copy $held" >/dev/null || { paste_clipboard >/dev/null; return 0; }
    sleep 0.05
  done
  return 1
}
want_fds="0 /dev/null 1 /dev/null 2 /dev/null > 2 socket "
timeout 20 bash -c "{ '$cli' --copy '$held'; } 3>&1 | cat >/dev/null"
check "a descriptor 3 into the pipe: the reader sees its end" test $? -eq 0
fds=$(child_fds)
check "the child's descriptors: /dev/null and its X socket ($fds)" test "$fds" = "$want_fds"
check "the child ends once another program owns it" take_from_child
if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
  # (strace itself holds the pipe until the child ends: only the child's descriptors tell.)
  { ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o /dev/null \
    -e trace=close_range -e inject=close_range:error=ENOSYS "$cli" --copy "$held" & } 3>&1 \
    >/dev/null
  tracer=$!
  # Once a paste gets the text, the child owns the clipboard; the parent then ends.
  for _ in $(seq 200); do
    [ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" = "data:image/gif;base64,R0lGODlh" ] &&
      break
    sleep 0.05
  done
  for _ in $(seq 200); do [ "$(pgrep -c -f -- "^$cli --copy $held")" = 1 ] && break; sleep 0.05; done
  fds=$(child_fds)
  check "no close_range: the child's descriptors ($fds)" test "$fds" = "$want_fds"
  check "no close_range: the child ends once another program owns it" take_from_child
  wait "$tracer"
else
  skip "the child without close_range: strace cannot run here"
fi

# No display, or one that cannot be reached: a message, status 1.
for display in "" ":9999"; do
  out=$(DISPLAY=$display "$cli" --copy "$tmp/small.gif" 2>&1)
  check "no display '$display' exit 1" test $? -eq 1
  check "no display '$display' said" test "$out" = \
    "vellumix-cli: no X display for the clipboard (DISPLAY is unset or cannot be reached)"
done
out=$(env -u DISPLAY LANGUAGE=zh_CN LC_ALL=zh_CN.UTF-8 "$cli" --copy "$tmp/small.gif" 2>&1)
check "no display in Chinese" test "$out" = \
  "vellumix-cli: 没有可用的 X 显示，无法使用剪贴板（DISPLAY 未设置或无法连接）"

# With -o: a usage error, and nothing written.
"$cli" --copy -o "$tmp/o.uri" "$tmp/small.gif" 2>"$tmp/err"
check "copy with -o exit 2" test $? -eq 2
check "copy with -o said" grep -qF -- "--copy and --output cannot be used together" "$tmp/err"
check "copy with -o writes nothing" test ! -e "$tmp/o.uri"

finish cli.copy
