#!/usr/bin/env bash
# The result box read through AT-SPI as a screen reader reads it, on a 1 KiB and a 100 MiB file:
# a line at the middle and the character count, per call, the large against the small
# (a ratio near 1: a read takes a range from the model, never the whole text). The real
# program on a private Xvfb and a private session and accessibility bus.
#   accessibility_bench.sh PROGRAM [FOLDER]   (scratch files in FOLDER, default /tmp)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
folder=${2:-${TMPDIR:-/tmp}}
if [ -z "${VELLUMIX_A11Y_WORK:-}" ]; then
  work=$(mktemp -d "$folder/vellumix-a11y-bench.XXXXXX")
  mkdir -m 700 "$work/runtime"
  rc=0
  XDG_RUNTIME_DIR="$work/runtime" VELLUMIX_A11Y_WORK=$work dbus-run-session -- \
    bash "$0" "$@" 2>/dev/null || rc=$?
  rm -rf "$work"
  exit "$rc"
fi
source "$here/../../tests/support/xvfb.sh"
work=$VELLUMIX_A11Y_WORK
trap xvfb_stop EXIT
xvfb_start 800x600x24 96
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null

# Prints "LENGTH LINE_SECONDS COUNT_SECONDS" for a file of that many bytes.
measure() {
  local file="$work/bench.png" pid length
  head -c "$1" /dev/urandom >"$file"
  length=$((22 + ($1 + 2) / 3 * 4))
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" "$file" &
  pid=$!
  /usr/bin/python3 "$here/accessibility_bench.py" "$length" 300 || { kill "$pid"; return 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
small=$(measure 1024)
large=$(measure $((100 << 20)))
awk -v s="$small" -v l="$large" 'BEGIN {
  split(s, a, " "); split(l, b, " ")
  printf "The result box read through AT-SPI, per call, a 100 MiB result against a 1 KiB one\n"
  printf "  line at the middle  %7.3f ms vs %7.3f ms  ratio %5.2f x\n", b[2] * 1e3, a[2] * 1e3, b[2] / a[2]
  printf "  character count     %7.3f ms vs %7.3f ms  ratio %5.2f x\n", b[3] * 1e3, a[3] * 1e3, b[3] / a[3]
}'
