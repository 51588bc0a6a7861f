#!/usr/bin/env bash
# Draws the program's one source picture, vellumix.png (256x256 RGBA), with ImageMagick.
# Every other icon (the hicolor PNGs for Linux, the .ico files for Windows) is scaled from it,
# so the shapes are kept big and few: a rounded square in a strong blue, a picture glyph
# (sun over two peaks) on top and a heavy "64" below. Nothing thinner than ~16 px at 256, so the
# picture still reads as "blue tile, white image, 64" when shrunk to 16x16.
# The output is committed; run this again only when the design changes.
# Needs: imagemagick, fonts-dejavu-core (DejaVu Sans Bold for the digits).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/vellumix.png"}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -r "$font" ] || { echo "missing $font (apt-get install fonts-dejavu-core)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Tile: top-to-bottom gradient inside a rounded square, a little margin so it does not touch the edge.
convert -size 256x256 gradient:'#2F86F0-#1450B8' "$tmp/grad.png"
convert -size 256x256 xc:black -fill white -draw 'roundrectangle 8,8 247,247 52,52' "$tmp/mask.png"
convert "$tmp/grad.png" "$tmp/mask.png" -alpha off -compose CopyOpacity -composite "$tmp/tile.png"

# Glyph: a white photo card with a sun and two peaks cut in the tile's blue, then the digits.
convert "$tmp/tile.png" \
  -fill white -draw 'roundrectangle 44,30 212,136 18,18' \
  -fill '#FFC21A' -draw 'circle 170,62 170,80' \
  -fill '#1E64D0' -draw 'polygon 58,124 104,62 134,100 154,80 198,124' \
  -font "$font" -pointsize 104 -fill white -gravity north -annotate +0+132 '64' \
  -define png:color-type=6 -strip "PNG32:$out"

identify "$out"
