#!/usr/bin/env bash
# The window's click-to-clipboard and memory figures on a private Xvfb server (the X clipboard,
# read by xclip as another program would), and vellumix-cli --copy's when it is beside the
# benchmark in the same build:  clipboard_bench.sh GUI_BENCH [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$1
shift
cli=$(dirname "$bench")/../../cli/vellumix-cli
options=()
[ -x "$cli" ] && options+=("--cli=$cli")
QT_QPA_PLATFORM=xcb exec bash "$here/../../tests/support/xvfb.sh" --dpi=96 "$bench" --clipboard \
  "${options[@]}" "$@"
