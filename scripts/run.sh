#!/usr/bin/env bash
# Installs what is missing, builds Vellumix and starts its window. With a FILE argument, or
# where there is no display to open a window on, prints FILE's data URI with vellumix-cli
# instead (the sample picture when no FILE is named).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target vellumix vellumix-cli

if [ $# -gt 0 ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x build/dev/window/vellumix ]; then
  exec build/dev/cli/vellumix-cli "${@:-resources/sample.png}"
fi
exec build/dev/window/vellumix
