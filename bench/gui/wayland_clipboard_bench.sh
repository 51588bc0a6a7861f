#!/usr/bin/env bash
# The window's click-to-clipboard figure on Wayland: the real program on Weston (on a private
# Xvfb that gives Weston its seat), Generate and Copy code clicked with xdotool, the whole text
# read back by wl-paste as another program would; against `base64 -w0 FILE | wl-copy` read back
# the same way, five rounds each, interleaved, the best of each compared.
#   wayland_clipboard_bench.sh PROGRAM [FOLDER] [MIB]   (scratch files in FOLDER, default /tmp)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
folder=${2:-${TMPDIR:-/tmp}}
mib=${3:-30}
source "$here/../../tests/support/xvfb.sh"
source "$here/../../tests/support/weston.sh"

work=$(mktemp -d "$folder/vellumix-wl-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-0

xvfb_start 1024x768x24 96
weston_start "$work/weston.log"
pids+=("$weston_pid")
output=$(timeout 20 xdotool search --sync --class '^Weston Compositor$' | head -1)
click() { xdotool mousemove --window "$output" "$1" "$2" mousedown 1 mouseup 1; }

# Two files of the same size, taken in turn, so that a read-back is known for the new text by its
# end: Weston keeps a copy of each selection and offers it again when one is cleared.
a="$work/a.png" b="$work/b.png"
head -c $((mib << 20)) /dev/urandom >"$a"
head -c $((mib << 20)) /dev/urandom >"$b"
tail_a=$(base64 -w0 "$a" | tail -c 16)
tail_b=$(base64 -w0 "$b" | tail -c 16)
now() { date +%s%N; }
# The whole text read back; prints its last 16 characters.
pasted() { wl-paste -n 2>/dev/null | tail -c 16; }

env -u DISPLAY QT_QPA_PLATFORM=wayland "$program" "$b" 2>"$work/program.log" &
pids+=("$!")
# Up once Copy code gives the whole text.
for _ in $(seq 100); do
  click 276 353
  [ "$(pasted)" = "$tail_b" ] && break
  sleep 0.2
done
[ "$(pasted)" = "$tail_b" ] || { echo "the window never gave the text" >&2; exit 1; }
# Its path box names b.png, generated again each round.
best_stock=999999999999 best_window=999999999999
for _ in 1 2 3 4 5; do
  t=$(now)
  base64 -w0 "$a" | wl-copy
  until [ "$(pasted)" = "$tail_a" ]; do :; done
  d=$(($(now) - t))
  ((d < best_stock)) && best_stock=$d
  t=$(now)
  click 156 353  # Generate
  click 276 353  # Copy code
  until [ "$(pasted)" = "$tail_b" ]; do :; done
  d=$(($(now) - t))
  ((d < best_window)) && best_window=$d
done
awk -v mib="$mib" -v s="$best_stock" -v w="$best_window" 'BEGIN {
  printf "Window on Wayland (Weston), Generate clicked to the whole text read back by wl-paste\n"
  printf "(Copy code), against base64 -w0 FILE | wl-copy, wl-paste; best of five each\n"
  printf "  %4d MiB  base64 | wl-copy %8.1f ms  window %8.1f ms  ratio %5.2f x\n", mib, s / 1e6, w / 1e6, w / s
}'
