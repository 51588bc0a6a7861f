#!/usr/bin/env bash
# Runs a Qt test program on a D-Bus session of its own with the accessibility bus up, as a
# desktop session has it, so that Qt's AT-SPI bridge is active in the program; the bus's socket
# goes in a runtime folder made in the current folder (the build's) and removed after:
#   with_a11y_bus.sh COMMAND [ARG...]
# The functions it runs are there for the bridge: one that skips (QSKIP, no bridge after all)
# did not run, and the run exits 77, which ctest reports as skipped.
set -euo pipefail
source "$(dirname "$0")/../support/scratch.sh"
if [ -z "${VELLUMIX_A11Y_RUNTIME:-}" ]; then
  scratch runtime "$PWD/a11y-bus.XXXXXX"
  chmod 700 "$runtime"
  rc=0
  XDG_RUNTIME_DIR=$runtime VELLUMIX_A11Y_RUNTIME=$runtime dbus-run-session -- bash "$0" "$@" ||
    rc=$?
  exit "$rc"
fi
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null
output=$VELLUMIX_A11Y_RUNTIME/output
rc=0
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" 2>&1 | tee "$output" || rc=$?
if [ "$rc" = 0 ] && grep -q '^SKIP   : ' "$output"; then exit 77; fi
exit "$rc"
