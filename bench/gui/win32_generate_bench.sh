#!/usr/bin/env bash
# Vellumix.exe's Generate under Wine against `base64 -w0 FILE > /dev/null`, on the same file in
# the page cache, in one run: base64 is timed before and after the window's runs, and the
# medians are set against each other.
#   win32_generate_bench.sh BUILD_DIR [MIB] [FOLDER]   (BUILD_DIR: the win32 build, build/win32;
#   MIB: the file's size, default 100; scratch files go to FOLDER, default /tmp)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mib=${2:-100}
folder=${3:-/tmp}
runs=9
file=$(mktemp "$folder/vellumix-generate-bench-XXXXXX.png")
trap 'rm -f "$file"' EXIT
head -c $((mib << 20)) /dev/urandom >"$file"

# Times base64 -w0 FILE > /dev/null, runs times; one time per line, in milliseconds.
time_base64() {
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    base64 -w0 "$file" >/dev/null
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | awk '{ printf "%.1f\n", $1 / 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

base64 -w0 "$file" >/dev/null  # into the page cache
before=$(time_base64)
window=$("$here/../../cmake/wine-run" --prefix="$build/wineprefix" --display \
  "$build/tests/win32/win32_generate_bench.exe" "Z:${file//\//\\}" "$runs")
after=$(time_base64)
base=$(printf '%s\n%s\n' "$before" "$after" | median)
first=$(sed -n 's/^first //p' <<<"$window" | tr -d '\r')
later=$(sed -n 's/^median //p' <<<"$window" | tr -d '\r')
awk -v mib="$mib" -v b="$base" -v f="$first" -v l="$later" 'BEGIN {
  printf "%d MiB: base64 -w0 median %.1f ms\n", mib, b
  printf "  Vellumix.exe Generate, first run (fresh block): %.1f ms, %.2f x\n", f, f / b
  printf "  Vellumix.exe Generate, later runs (median):     %.1f ms, %.2f x\n", l, l / b
}'
