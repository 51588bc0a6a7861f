#!/usr/bin/env bash
# Takes a picture of the window under Xvfb with a generated result in it, for the README:
#   bash scripts/screenshot.sh [PROGRAM] [OUT.png]
# (defaults: build/dev/window/vellumix and docs/screenshot-linux.png).
set -euo pipefail
# xdotool matches window titles such as 提示 as UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/dev/window/vellumix}")
out=${2:-docs/screenshot-linux.png}
image=$(realpath resources/sample.png)

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on the first free display; 96 DPI, so 15 twips are one pixel.
Xvfb -displayfd 3 -screen 0 800x600x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

"$program" &
pids+=($!)
wid=$(xdotool search --sync --onlyvisible --name '^Vellumix$' | head -1)
xdotool windowmove --sync "$wid" 20 20
sleep 0.5

# The path box has the focus at start; Enter runs Generate.
xdotool type --delay 2 "$image"
xdotool key Return
sleep 1

read -r x y w h < <(xdotool getwindowgeometry --shell "$wid" |
  awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
mkdir -p "$(dirname "$out")"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "wrote $out (${w}x${h})"
