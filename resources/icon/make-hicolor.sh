#!/usr/bin/env bash
# Scales the source picture vellumix.png to the hicolor theme sizes desktops look up, into
# hicolor/<N>x<N>/apps/<id>.png. The results are committed so that building and packaging need no
# image tools; the packaging tests scale the source again and fail when a committed size has gone
# stale. Run this after changing vellumix.png.
# Usage: make-hicolor.sh [OUTPUT_DIR]   (default: the hicolor folder next to this script)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/hicolor"}
id=io.github.vellumix.Vellumix
sizes=(16 22 24 32 48 64 128 256)

for n in "${sizes[@]}"; do
  mkdir -p "$out/${n}x${n}/apps"
  # Lanczos keeps edges crisp when shrinking; the small sizes get a light unsharp so the white
  # glyph does not melt into the tile. No date chunks, so a re-run gives the same bytes.
  sharpen=()
  if [ "$n" -le 32 ]; then sharpen=(-unsharp 0x0.6+0.8+0); fi
  convert "$here/vellumix.png" -filter Lanczos -resize "${n}x${n}" "${sharpen[@]}" \
    -strip -define png:exclude-chunks=date,time "PNG32:$out/${n}x${n}/apps/$id.png"
done
