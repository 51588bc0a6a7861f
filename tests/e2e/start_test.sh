#!/usr/bin/env bash
# How the program starts: --help and --version with no display at all, a clear exit with no
# display instead of an abort, and a FILE on the command line (relative, from another folder)
# opened and generated at once in a real X server, read back through Copy code and xclip.
#   start_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"
export LC_ALL=C.UTF-8
program=$(realpath "$1")
: "${VELLUMIX_VERSION:?the version the build gives the programs, set by ctest}"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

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
run_case "--help" 0 "Usage: vellumix [OPTION]... [FILE]" "" "$program" --help
run_case "no display" 1 "" "$nodisplay" "$program"
run_case "no display, with a FILE" 1 "" "$nodisplay" "$program" a.png
run_case "xcb asked for, no DISPLAY" 1 "" "$nodisplay" env QT_QPA_PLATFORM=xcb "$program"
run_case "unknown option" 2 "" "vellumix: unknown option '-x'" "$program" -x
# Qt's offscreen platform needs no display: the program runs (until the timeout ends it).
run_case "offscreen asked for" 124 "" "" timeout 3 env QT_QPA_PLATFORM=offscreen "$program"

# A private server on the first free display, at 96 DPI: 15 twips to the pixel.
xvfb_start 800x600x24 96 || exit 1

mkdir -p "$work/pictures" "$work/elsewhere"
file="$work/pictures/图 片.PNG"
head -c 30000 /dev/urandom >"$file"
expected="data:image/png;base64,$(base64 -w0 "$file")"
(cd "$work/elsewhere" && exec "$program" "../pictures/图 片.PNG") 2>"$work/program.log" &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellumix$' | head -1) ||
  fail_now "no window titled Vellumix"
xdotool search --onlyvisible --name '^提示$' >/dev/null 2>&1 && fail_now "a message box came up"
# Copy code (its centre from its place in twips); the result is there once the clipboard has it.
got=""
for _ in $(seq 100); do
  xdotool mousemove --window "$wid" 276 353 click 1
  got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [ "$got" = "$expected" ] && break
  sleep 0.1
done
[ "$got" = "$expected" ] ||
  fail_now "clipboard holds ${#got} characters (${got:0:40}...), expected ${#expected}"
echo ok
