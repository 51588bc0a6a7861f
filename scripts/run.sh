#!/usr/bin/env bash
# Installs what is missing, builds Vellumix and starts its window. With a FILE argument, or
# where there is no display to open a window on, prints FILE's data URI with vellumix-cli
# instead (the sample picture when no FILE is named). FILE is taken from the folder the script
# is called from. Set-up and build output go to standard error: standard output holds only the
# data URI, so `run.sh FILE > FILE.uri` gives the URI alone.
# VELLUMIX_BUILD_DIR names a build folder that is already configured to use instead of build/run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

{
  bash "$root/scripts/setup.sh"
  if [ -n "${VELLUMIX_BUILD_DIR:-}" ]; then
    build=$VELLUMIX_BUILD_DIR
    cmake --build "$build" --target vellumix vellumix-cli
  else
    build=$root/build/run
    (cd "$root" && cmake --preset run && cmake --build --preset run -j "$(nproc)")
  fi
} >&2

if [ $# -gt 0 ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x "$build/window/vellumix" ]; then
  exec "$build/cli/vellumix-cli" "${@:-$root/resources/sample.png}"
fi
exec "$build/window/vellumix"
