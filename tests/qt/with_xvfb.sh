#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server on the first free display (96 DPI).
#   with_xvfb.sh COMMAND [ARG...]
set -euo pipefail
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/log")" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")" "$@"
