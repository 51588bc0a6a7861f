#!/usr/bin/env bash
# The committed hicolor icons: every size a desktop looks up is there, square, with an alpha
# channel, and still scaled from the current source picture (scaled again here and compared, with
# room for another ImageMagick's rounding).
# Usage: check-icons.sh RESOURCES_ICON_DIR APP_ID
set -u
dir=$1
id=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

if [ "$(identify -format '%wx%h %[channels]' "$dir/vellumix.png")" != "256x256 srgba" ]; then
  echo "FAIL: vellumix.png is not 256x256 RGBA"
  fail=1
fi
bash "$dir/make-hicolor.sh" "$tmp" || exit 1
for n in 16 22 24 32 48 64 128 256; do
  icon=$dir/hicolor/${n}x${n}/apps/$id.png
  if [ ! -f "$icon" ]; then
    echo "FAIL: missing $icon"
    fail=1
    continue
  fi
  got=$(identify -format '%wx%h %[channels]' "$icon")
  if [ "$got" != "${n}x${n} srgba" ]; then
    echo "FAIL: $icon is $got, not ${n}x${n} srgba"
    fail=1
  fi
  # RMSE over all four channels, normalised to 0..1; a stale icon from another picture is far
  # above 0.02, a re-scale by the same script is 0.
  rmse=$(compare -metric RMSE "$icon" "$tmp/${n}x${n}/apps/$id.png" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/')
  if ! awk -v r="$rmse" 'BEGIN { exit !(r < 0.02) }'; then
    echo "FAIL: $icon differs from the source picture scaled to ${n}x${n} (RMSE $rmse); run make-hicolor.sh"
    fail=1
  fi
done
extra=$(find "$dir/hicolor" -type f ! -path '*/apps/'"$id"'.png')
if [ -n "$extra" ]; then
  echo "FAIL: unexpected files under hicolor/: $extra"
  fail=1
fi
exit $fail
