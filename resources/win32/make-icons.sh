#!/usr/bin/env bash
# Makes the two Windows icons from the source picture ../icon/vellumix.png:
#   vellumix.ico         the program's icon group: 16x16 with 256 colours, 256x256 stored as PNG,
#                        then 64, 48, 40, 32, 24, 20 and 16 pixels square with 32 bits per pixel
#                        (alpha): the sizes Windows asks for at 100, 125, 150 and 200 % scaling;
#   vellumix-window.ico  the window's icon: the same nine and a tenth, 16x16 with 16 colours.
# The results are committed, so the build needs no image tools; the resource check of the build
# reads the images back from Vellumix.exe. Run this after changing vellumix.png.
# Needs ImageMagick (convert) and icoutils (icotool).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$here/../icon/vellumix.png
out=${1:-$here}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# No date chunks and no metadata, so a re-run gives the same bytes.
png=(-strip -define png:exclude-chunk=date,time)
cp "$src" "$tmp/256.png"
sizes=(64 48 40 32 24 20 16)
for n in "${sizes[@]}"; do
  convert "$src" -filter Lanczos -resize "${n}x${n}" "${png[@]}" "PNG32:$tmp/$n.png"
done
# The palette images: no dithering at 16 pixels, where it only adds noise; one palette entry is
# left for the transparent colour.
convert "$src" -filter Lanczos -resize 16x16 -dither None -colors 255 "${png[@]}" \
  "PNG8:$tmp/16-256.png"
convert "$src" -filter Lanczos -resize 16x16 -dither None -colors 15 "${png[@]}" \
  "PNG8:$tmp/16-16.png"

cd "$tmp"
alpha=("${sizes[@]/%/.png}")
icotool -c -o "$out/vellumix.ico" 16-256.png -r 256.png "${alpha[@]}"
icotool -c -o "$out/vellumix-window.ico" 16-256.png -r 256.png "${alpha[@]}" 16-16.png
icotool -l "$out/vellumix.ico" "$out/vellumix-window.ico"
