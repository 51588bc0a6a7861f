#!/usr/bin/env bash
# How the program starts: --help and --version with no display at all (and a clear failure when
# their text cannot be written), a clear exit with no display, or with one DISPLAY names that is
# not there, instead of an abort, and a FILE on the command line opened and generated at once in
# a real X server, read back through Copy code and xclip: relative, from another folder, and
# names that are not UTF-8 or hold a newline, each beside the file a lossy reading of its name
# would find.
#   start_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/scratch.sh"
export LC_ALL=C.UTF-8
program=$(realpath "$1")
: "${VELLUMIX_VERSION:?the version the build gives the programs, set by ctest}"

scratch work

# No display of any kind, not even a Wayland socket in the runtime folder.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" "$@"; }

# Each case: the arguments, the exit status, and what stdout and stderr start with.
run_case() {
  local what=$1 status=$2 out=$3 err=$4
  shift 4
  local rc=0
  headless "$@" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = "$status" ] || fail_now "$what: exit $rc, expected $status ($(cat "$work/err"))"
  [[ "$(cat "$work/out")" == "$out"* ]] || fail_now "$what: stdout '$(cat "$work/out")'"
  [[ "$(cat "$work/err")" == "$err"* ]] || fail_now "$what: stderr '$(cat "$work/err")'"
}
nodisplay="vellumix: cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY)"
run_case "--version" 0 "vellumix $VELLUMIX_VERSION" "" "$program" --version
run_case "-V" 0 "vellumix $VELLUMIX_VERSION" "" "$program" -V
run_case "--vers, an abbreviation" 0 "vellumix $VELLUMIX_VERSION" "" "$program" --vers
run_case "--help" 0 "Usage: vellumix [OPTION]... [FILE]" "" "$program" --help
run_case "no display" 1 "" "$nodisplay" "$program"
run_case "no display, with a FILE" 1 "" "$nodisplay" "$program" a.png
run_case "no display, with a FILE that is not UTF-8" 1 "" "$nodisplay" "$program" $'\xff.png'
run_case "xcb asked for, no DISPLAY" 1 "" "$nodisplay" env QT_QPA_PLATFORM=xcb "$program"
# DISPLAY names a server that is not there: said as plainly, where Qt's xcb plugin would abort.
nowhere=4711
while [ -e "/tmp/.X11-unix/X$nowhere" ]; do nowhere=$((nowhere + 1)); done
unreachable="vellumix: cannot open a window: the X display ':$nowhere' cannot be reached"
for platform in "" xcb; do
  run_case "DISPLAY with no server (QT_QPA_PLATFORM='$platform')" 1 "" "$unreachable" \
    env DISPLAY=":$nowhere" QT_QPA_PLATFORM="$platform" "$program"
done
run_case "unknown option" 2 "" "vellumix: unknown option '-x'" "$program" -x
# A text that cannot be written is a failure, said on standard error. Each case: where standard
# output goes (a file, or "closed"), what stderr says, and the arguments.
write_case() {
  local what=$1 to=$2 err=$3
  shift 3
  local rc=0
  if [ "$to" = closed ]; then
    headless "$@" >&- 2>"$work/err" || rc=$?
  else
    headless "$@" >"$to" 2>"$work/err" || rc=$?
  fi
  [ "$rc" = 1 ] || fail_now "$what: exit $rc, expected 1"
  [ "$(cat "$work/err")" = "$err" ] || fail_now "$what: stderr '$(cat "$work/err")'"
}
full="vellumix: write error: No space left on device"
closed="vellumix: write error: Bad file descriptor"
write_case "--help to a full disk" /dev/full "$full" "$program" --help
write_case "--version to a full disk" /dev/full "$full" "$program" --version
write_case "--help to a closed output" closed "$closed" "$program" --help
write_case "--version to a closed output" closed "$closed" "$program" --version

# Qt's offscreen platform needs no display: the program runs (until the timeout ends it).
run_case "offscreen asked for" 124 "" "" timeout 3 env QT_QPA_PLATFORM=offscreen "$program"

# A private server on the first free display, at 96 DPI: 15 twips to the pixel.
xvfb_start 800x600x24 96 || exit 1

# Starts the program in a folder with one argument and reads back, through Copy code and xclip,
# what it generated; it must still run then, with no message box up. The program is ended after.
#   start_with FOLDER ARGUMENT FILE   (FILE the one whose data URI is expected)
start_with() {
  local folder=$1 argument=$2 file=$3
  local expected got="" wid pid
  expected="data:image/png;base64,$(base64 -w0 "$file")"
  (cd "$folder" && exec "$program" "$argument") 2>"$work/program.log" &
  pid=$!
  pids+=("$pid")
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellumix$' | head -1) ||
    fail_now "$argument: no window titled Vellumix ($(cat "$work/program.log"))"
  # Copy code (its centre from its place in twips); the result is there once the clipboard has it.
  for _ in $(seq 100); do
    xdotool mousemove --window "$wid" 276 353 mousedown 1 mouseup 1
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [ "$got" = "$expected" ] && break
    sleep 0.1
  done
  [ "$got" = "$expected" ] ||
    fail_now "$argument: clipboard holds ${#got} characters (${got:0:40}...), expected ${#expected}"
  xdotool search --onlyvisible --name '^提示$' >/dev/null 2>&1 && fail_now "$argument: a message box came up"
  kill -0 "$pid" 2>/dev/null || fail_now "$argument: the program ended ($(cat "$work/program.log"))"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Vellumix$' >/dev/null 2>&1 || break
    sleep 0.05
  done
}

mkdir -p "$work/pictures" "$work/elsewhere"
head -c 30000 /dev/urandom >"$work/pictures/图 片.PNG"
start_with "$work/elsewhere" "../pictures/图 片.PNG" "$work/pictures/图 片.PNG"

# Each name beside its decoy, with other bytes: U+FFFD's UTF-8 is what a lossy decoding of 0xFF
# would name, and a space what a newline shown in the path box looks like.
for name in $'\xff.png' $'new\nline.png'; do
  head -c 3000 /dev/urandom >"$work/pictures/$name"
done
head -c 3000 /dev/urandom >"$work/pictures/"$'\xef\xbf\xbd.png'
head -c 3000 /dev/urandom >"$work/pictures/new line.png"
start_with "$work/pictures" $'\xff.png' "$work/pictures/"$'\xff.png'
start_with "$work/elsewhere" "$work/pictures/"$'new\nline.png' "$work/pictures/"$'new\nline.png'

# Started with its standard streams closed, the window has /dev/null on them, so that no file it
# opens later (the one it reads, Qt's own) becomes standard error and takes Qt's warnings.
"$program" "$work/pictures/图 片.PNG" 0<&- 1>&- 2>&- &
pid=$!
pids+=("$pid")
timeout 20 xdotool search --sync --onlyvisible --name '^Vellumix$' >/dev/null ||
  fail_now "streams closed: no window titled Vellumix"
for fd in 0 1 2; do
  target=$(readlink "/proc/$pid/fd/$fd" || echo closed)
  [ "$target" = /dev/null ] || fail_now "streams closed: descriptor $fd is $target, not /dev/null"
done
kill "$pid"
wait "$pid" 2>/dev/null || true
echo ok
