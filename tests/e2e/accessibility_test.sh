#!/usr/bin/env bash
# The window as a screen reader sees it: the real program on its own X server and its own
# session and accessibility buses, read through AT-SPI by another process (pyatspi): the
# window's role, the controls' names, the result box's role, states, text, caret and selection,
# the events sent as they change, a result too long for one message read a capped piece at a
# time, and a caret set from outside scrolled into view.
#   accessibility_test.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/scratch.sh"
if [ -z "${VELLUMIX_A11Y_WORK:-}" ]; then
  # A D-Bus session of the test's own, so that tests running side by side never share one, and
  # a runtime folder in this build folder, where the accessibility bus puts its socket.
  scratch work "$PWD/a11y.XXXXXX"
  mkdir -m 700 "$work/runtime"
  rc=0
  XDG_RUNTIME_DIR="$work/runtime" VELLUMIX_A11Y_WORK=$work dbus-run-session -- bash "$0" "$@" ||
    rc=$?
  exit "$rc"
fi
source "$here/../support/harness.sh"
source "$here/../support/xvfb.sh"
export LC_ALL=C.UTF-8
program=$1
work=$VELLUMIX_A11Y_WORK

xvfb_start 800x600x24 96 || exit 1
# The accessibility bus, started as a desktop session starts it, before the program looks for it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null || fail_now "no accessibility bus (at-spi2-core)"

file="$work/picture.png"
head -c 5000 /dev/urandom >"$file"
printf 'data:image/png;base64,%s' "$(base64 -w0 "$file")" >"$work/expected"
# Its result, 97 MiB, is longer than one message on the bus may be.
head -c $((97 * 1024 * 1024 / 4 * 3)) /dev/urandom >"$work/big.png"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" 2>"$work/program.log" &
pids+=("$!")
timeout 20 xdotool search --sync --onlyvisible --name '^Vellumix$' >/dev/null ||
  fail_now "no window titled Vellumix ($(cat "$work/program.log"))"
/usr/bin/python3 "$here/accessibility_probe.py" "$file" "$work/expected" "$work/big.png" ||
  fail_now "read through AT-SPI ($(cat "$work/program.log"))"
