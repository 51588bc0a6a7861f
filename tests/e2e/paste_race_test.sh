#!/usr/bin/env bash
# Copy code, then a paste at once, while the window is still busy with a Generate on a big file:
# the paste must get the URI just copied, never the one before it, and TIMESTAMP the time of
# that copy; and the targets offered are those of the window's own selection server. The real
# window in its own X server; xdotool clicks Generate and Copy code back to back, xclip pastes
# right after, round after round between two files. Nor is the clipboard ever without an owner
# from one copy to the next, as a clipboard manager watching it would see: a paste that came
# in such a moment would find nothing to paste.
#   paste_race_test.sh PROGRAM OWNER_WATCH
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/scratch.sh"
export LC_ALL=C.UTF-8
program=$1
owner_watch=$2

scratch work
xvfb_start 800x600x24 96 || exit 1

# Big enough that Generate keeps the window busy while the clicks and the paste queue up.
head -c 40000000 /dev/urandom >"$work/a.png"
head -c 40000001 /dev/urandom >"$work/b.gif"
{ printf 'data:image/png;base64,'; base64 -w0 "$work/a.png"; } >"$work/a.uri"
{ printf 'data:image/gif;base64,'; base64 -w0 "$work/b.gif"; } >"$work/b.uri"

"$program" 2>"$work/program.log" &
pids+=("$!")
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellumix$' | head -1) ||
  fail_now "no window titled Vellumix"
at() { echo mousemove --window "$wid" "$1" "$2" mousedown 1 mouseup 1; }

# First a small file, at a user's pace, until the window has put it on the clipboard: the
# window is then up and taking input, and owns the clipboard, as it does from the first copy on.
printf 'GIF89a' >"$work/small.gif"
xdotool $(at 212 22)
xdotool type --delay 1 "$work/small.gif"
xdotool $(at 156 353)
xdotool $(at 276 353)
for _ in $(seq 100); do
  [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "data:image/gif;base64,R0lGODlh" ] &&
    break
  sleep 0.1
done

coproc watch { exec "$owner_watch"; }
pids+=("$watch_PID")
read -r -t 20 line <&"${watch[0]}" && [ "$line" = watching ] || fail_now "the owner watch did not start"

# Each copy takes the clipboard at the X server's time of the click that made it, and TIMESTAMP
# says so: later with every round.
# cmp, and what the window said when the texts differ.
same() { cmp -s "$1" "$2" || { sed 's/^/  the window said: /' "$work/program.log" >&2; false; }; }
timestamp() { timeout 20 xclip -o -selection clipboard -t TIMESTAMP 2>/dev/null || echo 0; }
last_time=$(timestamp)
check "TIMESTAMP is a time" test "$last_time" -gt 0
for round in 1 2 3 4 5 6 7 8; do
  name=$([ $((round % 2)) = 1 ] && echo a.png || echo b.gif)
  # The path box (twips / 15), its text replaced.
  xdotool $(at 212 22) key ctrl+a BackSpace
  xdotool type --delay 1 "$work/$name"
  # Generate, Copy code, and the paste at once.
  xdotool $(at 156 353) $(at 276 353)
  timeout 60 xclip -o -selection clipboard >"$work/pasted" || true
  check "round $round pastes ${name%.*}'s URI" same "$work/pasted" "$work/${name%.*}.uri"
  copied_at=$(timestamp)
  check "round $round's TIMESTAMP is later" test "$copied_at" -gt "$last_time"
  last_time=$copied_at
done
# Every change the watch saw handed the clipboard from the window to the window.
owners=()
while read -r -t 1 line <&"${watch[0]}"; do owners+=("$line"); done
check "the watch saw the copies" test "${#owners[@]}" -ge 8
check "the clipboard always had an owner" test -z "$(printf '%s\n' "${owners[@]}" | grep -x 'owner 0x0')"
# The window's own server answers, not Qt's clipboard: it offers the text formats, and not
# MULTIPLE or SAVE_TARGETS, which it does not serve.
targets=$(timeout 20 xclip -o -selection clipboard -t TARGETS | sort | tr '\n' ' ')
check "targets the window serves" test "$targets" = \
  "STRING TARGETS TEXT TIMESTAMP UTF8_STRING text/plain text/plain;charset=utf-8 "
finish e2e.paste_race
