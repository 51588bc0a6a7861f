#!/usr/bin/env bash
# The program in its own X server, used from outside as a user would: xdotool types a path and
# clicks Generate and Copy code, xclip reads what landed on the clipboard; a bad path must bring
# up the message box titled 提示, and the window must go on working after it.
#   window_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/scratch.sh"
# xdotool matches window titles such as 提示 as UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8
program=$1

scratch work

# A private server on the first free display, at 96 DPI: 15 twips to the pixel.
xvfb_start 800x600x24 96 || exit 1

file="$work/my photo.PNG"
head -c 200000 /dev/urandom >"$file"
expected="data:image/png;base64,$(base64 -w0 "$file")"

"$program" 2>"$work/program.log" &
program_pid=$!
pids+=("$program_pid")
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellumix$' | head -1) ||
  fail_now "no window titled Vellumix"

# Centres of the controls, from their places in twips (left + width / 2, top + height / 2) / 15.
click() { xdotool mousemove --window "$wid" "$1" "$2" mousedown 1 mouseup 1; }
path_box() { click 212 22; }
generate() { click 156 353; }
copy_code() { click 276 353; }

# A path typed, Generate, Copy code: the clipboard holds the prefix and the file's Base64.
path_box
xdotool type --delay 1 "  $file "
generate
copy_code
got=""
for _ in $(seq 100); do
  got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [ "$got" = "$expected" ] && break
  sleep 0.1
done
[ "$got" = "$expected" ] ||
  fail_now "clipboard holds ${#got} characters (${got:0:40}...), expected ${#expected}"

# A path that names nothing: the message box comes up over the window.
path_box
xdotool key ctrl+a BackSpace
xdotool type --delay 1 "$work/nothing.png"
generate
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^提示$' | head -1) ||
  fail_now "no message box titled 提示"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^提示$' >/dev/null 2>&1 || break
  sleep 0.05
done
xdotool search --onlyvisible --name '^提示$' >/dev/null 2>&1 && fail_now "the message box did not close"
kill -0 "$program_pid" 2>/dev/null || fail_now "the program ended: $(cat "$work/program.log")"

# And the window still works: the same file again, copied again.
path_box
xdotool key ctrl+a BackSpace
xdotool type --delay 1 "$file"
generate
# Someone else takes the clipboard meanwhile. xclip's background half sends its claim when it
# first runs, which may be after the parent has returned: the copy waits until it holds it.
xclip -selection clipboard </dev/null
for _ in $(seq 100); do
  [ -z "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" ] && break
  sleep 0.05
done
copy_code
for _ in $(seq 100); do
  got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [ "$got" = "$expected" ] && break
  sleep 0.1
done
[ "$got" = "$expected" ] || fail_now "after the message box, the clipboard holds ${#got} characters"
echo "ok"
