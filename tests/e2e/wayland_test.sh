#!/usr/bin/env bash
# The program on a Wayland compositor (Weston, on a private X server of its own that gives it a
# seat: a keyboard and a pointer; Weston's headless backend has no seat, and without one no
# client can set or read the clipboard), used from outside as a user would: xdotool presses keys
# and buttons on Weston's output, wl-paste reads what landed on the Wayland clipboard as another
# program would. With neither X nor Wayland to open a window on, it must say so and exit 1. On
# Weston's desktop shell, where Qt draws the title bars, the window's maximize button leaves it
# as it is and a message box shows its whole title.
#   wayland_test.sh PROGRAM FORM1_TESTS
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/weston.sh"
source "$(dirname "$0")/../support/scratch.sh"
export LC_ALL=C.UTF-8
program=$(realpath "$1")
form1_tests=$(realpath "$2")

# Everything in this build folder, the compositor's runtime folder (its socket) among it.
scratch work "$PWD/wayland.XXXXXX"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# No display at all: an empty runtime folder and neither variable, Wayland asked for or not.
nodisplay="vellumix: cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY)"
for platform in wayland ""; do
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" "$program" \
    >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = 1 ] || fail_now "no display (QT_QPA_PLATFORM='$platform'): exit $rc ($(cat "$work/err"))"
  [[ "$(cat "$work/err")" == "$nodisplay"* ]] || fail_now "no display: stderr '$(cat "$work/err")'"
done

xvfb_start 1024x768x24 96 || exit 1
# The window at the output's top left, as on X: the centres below are the controls' places in
# twips, / 15.
weston_start "$work/weston.log" || exit 1

# A compositor to reach, but neither an X display nor Qt's Wayland plugin (qt6-wayland is only
# recommended): the window says why it cannot open instead of Qt aborting. The plugins are
# hidden in a private mount namespace, so the machine's own stay as they are.
plugins=$(qtpaths6 -query QT_INSTALL_PLUGINS 2>/dev/null || true)
if [ "$(id -u)" = 0 ] && [ -d "$plugins/platforms" ] && unshare --mount true 2>/dev/null; then
  mkdir "$work/no-platforms"
  rc=0
  unshare --mount sh -c 'mount --bind "$1" "$2" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$3"' \
    sh "$work/no-platforms" "$plugins/platforms" "$program" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = 1 ] || fail_now "no Wayland plugin: exit $rc ($(cat "$work/err"))"
  grep -qF "Wayland plugin is not installed (qt6-wayland)" "$work/err" ||
    fail_now "no Wayland plugin: stderr '$(cat "$work/err")'"
else
  skip "no Wayland plugin: hiding Qt's platform plugins needs root and a mount namespace"
fi
output=$(timeout 20 xdotool search --sync --class '^Weston Compositor$') || fail_now "no Weston output"
output=$(head -1 <<<"$output")

click() { xdotool mousemove --window "$output" "$1" "$2" mousedown "${3:-1}" mouseup "${3:-1}"; }
path_box() { click 212 22; }
generate() { click 156 353; }
copy_code() { click 276 353; }
result_box() { click 214 186 "${1:-1}"; }
paste() { WAYLAND_DISPLAY=wayland-0 timeout 5 wl-paste -n 2>/dev/null || true; }
# Repeats an action until the clipboard holds the expected text.
until_pasted() {
  local what=$1 expected=$2 got=""
  shift 2
  for _ in $(seq 50); do
    "$@"
    got=$(paste)
    [ "$got" = "$expected" ] && return 0
    sleep 0.2
  done
  fail_now "$what: the clipboard holds ${#got} characters (${got:0:40}...), expected ${#expected}"
}
# Someone else takes the clipboard, so that what is read back next is the window's again.
take_clipboard() {
  WAYLAND_DISPLAY=wayland-0 wl-copy --foreground "someone else" &
  pids+=("$!")
  until_pasted "wl-copy" "someone else" true
}

first="$work/first.png"
second="$work/second.jpg"
head -c 200000 /dev/urandom >"$first"
head -c 30000 /dev/urandom >"$second"
want_first="data:image/png;base64,$(base64 -w0 "$first")"
want_second="data:image/jpg;base64,$(base64 -w0 "$second")"

# Started with no DISPLAY and no WAYLAND_DISPLAY: the compositor is found by its socket in the
# runtime folder. FILE is generated at once; Copy code puts it on the clipboard.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$first" 2>"$work/program.log" &
program_pid=$!
pids+=("$program_pid")
until_pasted "started with FILE, Copy code" "$want_first" copy_code

# A path typed, Generate, Copy code.
path_box
xdotool key ctrl+a BackSpace
xdotool type --delay 1 "$second"
generate
until_pasted "typed path, Generate, Copy code" "$want_second" copy_code
# Both text types give the same bytes; the one that is the bytes themselves is offered first,
# the one a compositor that keeps a copy of each selection reads.
types=$(WAYLAND_DISPLAY=wayland-0 timeout 5 wl-paste --list-types)
[ "$(head -1 <<<"$types")" = "text/plain;charset=utf-8" ] || fail_now "offered first: $types"
for type in "text/plain;charset=utf-8" text/plain; do
  got=$(WAYLAND_DISPLAY=wayland-0 timeout 5 wl-paste -n --type "$type" || true)
  [ "$got" = "$want_second" ] || fail_now "as $type: ${#got} characters, expected ${#want_second}"
done

# The right-click menu's Select All, then its Copy.
take_clipboard
menu_pick() {
  result_box 3
  sleep 0.3
  xdotool key "$@"
}
menu_pick Down Return    # Select All
sleep 0.3
until_pasted "the menu's Select All and Copy" "$want_second" menu_pick Down Down Return

# Ctrl+A and Ctrl+C in the box.
take_clipboard
result_box
until_pasted "Ctrl+A, Ctrl+C" "$want_second" xdotool key ctrl+a ctrl+c
kill -0 "$program_pid" 2>/dev/null || fail_now "the program ended: $(cat "$work/program.log")"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

# DISPLAY names an X server that is not there, and the compositor is found by its socket: the
# window opens on Wayland, where Qt left to itself would try X and abort.
nowhere=4711
while [ -e "/tmp/.X11-unix/X$nowhere" ]; do nowhere=$((nowhere + 1)); done
DISPLAY=":$nowhere" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$first" \
  2>"$work/program.log" &
program_pid=$!
pids+=("$program_pid")
take_clipboard
until_pasted "DISPLAY with no server, a compositor there" "$want_first" copy_code
kill -0 "$program_pid" 2>/dev/null || fail_now "the program ended: $(cat "$work/program.log")"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

# On Weston's desktop shell, where the window has the title bar Qt draws: its maximize button
# (Qt's title bar has one whatever the window asks for) leaves the window as it is, and a message
# box is wide enough for its whole title. The window is found in a screenshot of the output, as
# the one area of the window colour below the panel.
weston_stop
weston_start "$work/weston.log" desktop || exit 1
output=$(timeout 20 xdotool search --sync --class '^Weston Compositor$') ||
  fail_now "no Weston output: $(cat "$work/weston.log")"
output=$(head -1 <<<"$output")
rc=0
WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland "$form1_tests" messageBoxShowsItsWholeTitle \
  >"$work/form1.log" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail_now "the message box's title: $(grep -E 'FAIL|Loc' "$work/form1.log")"
# Weston's pointer follows the X pointer's moves: from the output's corner first, it lands where
# asked.
park() { xdotool mousemove --window "$output" 0 0; sleep 0.1; }
press() { park; xdotool mousemove --window "$output" "$1" "$2" mousedown 1 mouseup 1; }
# The window's place and size on the output, with its title bar: "WIDTH HEIGHT LEFT TOP".
window_box() {
  park
  import -window "$output" "$work/shot.png"
  convert "$work/shot.png" -crop 800x568+0+32 +repage -fill black +opaque "#efefef" \
    -fill white -opaque "#efefef" -trim -format '%w %h %X %Y' info: |
    awk '{ sub(/^\+/, "", $3); sub(/^\+/, "", $4); print $1, $2, $3, $4 + 32 }'
}
env -u DISPLAY WAYLAND_DISPLAY=wayland-0 "$program" 2>"$work/program.log" &
program_pid=$!
pids+=("$program_pid")
box=""
for _ in $(seq 50); do
  sleep 0.2
  box=$(window_box)
  [ "${box%% *}" = 436 ] && break  # the client area and Qt's frame, 3 pixels a side
done
read -r width height left top <<<"$box"
[ "$width $height" = "436 410" ] || fail_now "no window found on the output ($box)"
# Qt's maximize button: 18 pixels square, 6 from the top, its right edge 31 from the window's.
press $((left + width - 40)) $((top + 15))
sleep 1
[ "$(window_box)" = "$box" ] || fail_now "the maximize button took the window from $box to $(window_box)"
kill -0 "$program_pid" 2>/dev/null || fail_now "the program ended: $(cat "$work/program.log")"
done_ok
