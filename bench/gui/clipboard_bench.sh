#!/usr/bin/env bash
# The window's click-to-clipboard and memory figures on a private Xvfb server (the X clipboard,
# read by xclip as another program would):  clipboard_bench.sh GUI_BENCH [FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$1
shift
QT_QPA_PLATFORM=xcb exec bash "$here/../../tests/support/xvfb.sh" --dpi=96 "$bench" --clipboard "$@"
