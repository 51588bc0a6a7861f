#!/usr/bin/env bash
# Takes a picture of the window under Xvfb with a generated result in it, for the README:
#   bash scripts/screenshot.sh [linux|win32] [PROGRAM] [OUT.png]
# linux (the default): build/dev/window/vellumix into docs/screenshot-linux.png;
# win32: build/win32/window/Vellumix.exe under Wine into docs/screenshot-win32.png.
set -euo pipefail
# xdotool matches window titles as UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
target=${1:-linux}
case $target in
  linux)
    program=$(realpath "${2:-build/dev/window/vellumix}")
    out=${3:-docs/screenshot-linux.png}
    image=$(realpath resources/sample.png)
    ;;
  win32)
    program=$(realpath "${2:-build/win32/window/Vellumix.exe}")
    out=${3:-docs/screenshot-win32.png}
    # The picture is copied into the prefix once it exists, so that the path box shows a
    # Windows user's path rather than this checkout's.
    image='C:\users\Public\Pictures\sample.png'
    prefix=$(dirname "$program")/../wineprefix
    ;;
  *)
    echo "usage: $0 [linux|win32] [PROGRAM] [OUT.png]" >&2
    exit 2
    ;;
esac

pids=()
cleanup() {
  if [ "$target" = win32 ]; then WINEPREFIX="$prefix-display" wineserver -k 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  xvfb_stop
}
trap cleanup EXIT

# A private X server on the first free display; 96 DPI, so 15 twips are one pixel.
source tests/support/xvfb.sh
xvfb_start 800x600x24 96

if [ "$target" = win32 ]; then
  # wine-run makes the prefix on first use, with the font mapping for 微软雅黑 and Courier New.
  cmake/wine-run --prefix="$prefix" --display "$program" &
else
  "$program" &
fi
pids+=($!)
wid=$(xdotool search --sync --onlyvisible --name '^Vellumix$' | head -1)
if [ "$target" = win32 ]; then
  mkdir -p "$prefix-display/drive_c/users/Public/Pictures"
  cp resources/sample.png "$prefix-display/drive_c/users/Public/Pictures/sample.png"
fi
[ "$target" = win32 ] || xdotool windowmove --sync "$wid" 20 20
sleep 1

# The path box has the focus at start; Enter runs Generate.
xdotool type --delay 5 "$image"
xdotool key Return
sleep 1

read -r x y w h < <(xdotool getwindowgeometry --shell "$wid" |
  awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
mkdir -p "$(dirname "$out")"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "wrote $out (${w}x${h})"
