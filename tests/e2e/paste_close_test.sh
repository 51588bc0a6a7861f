#!/usr/bin/env bash
# The window closed while another program is still pasting its result, a piece at a time: the
# window goes at once, and the program goes on serving, unseen, until the paste has its whole
# text, then exits (at once when no paste is under way); a reader that stops taking pieces is let go after its 5 s of silence, and
# the program exits then. The real window in its own X server; x_paste is the slow reader, and
# asks the window to close, as its close button does, once the first piece is there.
#   paste_close_test.sh PROGRAM X_PASTE
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/scratch.sh"
export LC_ALL=C.UTF-8
program=$1
x_paste=$2

scratch work
xvfb_start 800x600x24 96 || exit 1

# 40 MB of text: 40 pieces.
head -c 30000000 /dev/urandom >"$work/big.png"
{ printf 'data:image/png;base64,'; base64 -w0 "$work/big.png"; } >"$work/big.uri"

# Starts the program on a file (big.png unless given) and copies its result; leaves its pid in
# $program_pid and its window in $wid once the clipboard holds the result.
start_and_copy() {
  local name=${1:-big}
  "$program" "$work/$name.png" 2>"$work/program.log" &
  program_pid=$!
  pids+=("$program_pid")
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellumix$' | head -1) ||
    fail_now "no window titled Vellumix"
  for _ in $(seq 100); do
    xdotool mousemove --window "$wid" 276 353 mousedown 1 mouseup 1  # Copy code
    timeout 10 xclip -o -selection clipboard 2>/dev/null | cmp -s - "$work/$name.uri" && return 0
    sleep 0.2
  done
  fail_now "Copy code did not put the result on the clipboard"
}
# True once the program has exited, within 30 s; its exit status in $status.
exits() {
  for _ in $(seq 300); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      status=0
      wait "$program_pid" || status=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# True when no window titled Vellumix is to be seen.
no_window() { ! xdotool search --onlyvisible --name '^Vellumix$' >/dev/null 2>&1; }

# A text pasted at once, then the window closed: nothing is under way, and the program exits.
head -c 3000 /dev/urandom >"$work/small.png"
{ printf 'data:image/png;base64,'; base64 -w0 "$work/small.png"; } >"$work/small.uri"
start_and_copy small
"$x_paste" --close="$wid" >"$work/pasted"
cmp -s "$work/pasted" "$work/small.uri" || fail_now "the small paste got $(stat -c %s "$work/pasted") bytes"
exits || fail_now "the program still runs after its window closed"
[ "$status" = 0 ] || fail_now "the program exited with $status ($(cat "$work/program.log"))"

# A slow reader: the whole text, though the window closed after its first piece.
start_and_copy
rc=0
timeout 60 "$x_paste" --pause=30 --close="$wid" >"$work/pasted" || rc=$?
[ "$rc" = 0 ] || fail_now "the slow paste ended with $rc ($(cat "$work/program.log"))"
cmp -s "$work/pasted" "$work/big.uri" ||
  fail_now "the slow paste got $(stat -c %s "$work/pasted") bytes of $(stat -c %s "$work/big.uri")"
exits || fail_now "the program still runs after the paste ended"
[ "$status" = 0 ] || fail_now "the program exited with $status ($(cat "$work/program.log"))"

# A reader that stops after its first piece: the window goes at once, the program exits once the
# reader has been silent for 5 s.
start_and_copy
"$x_paste" --pause=600000 --close="$wid" >/dev/null &
stalled=$!
pids+=("$stalled")
for _ in $(seq 100); do no_window && break; sleep 0.1; done
no_window || fail_now "the window is still there after it was asked to close"
kill -0 "$program_pid" 2>/dev/null || fail_now "the program did not wait for the stalled paste"
exits || fail_now "the program still runs 30 s after the paste stalled"
[ "$status" = 0 ] || fail_now "the program exited with $status ($(cat "$work/program.log"))"
kill "$stalled" 2>/dev/null || true
done_ok
