#!/usr/bin/env bash
# Installs what is missing, builds Vellumix and starts its window. With a FILE argument, or
# where there is no display to open a window on, prints FILE's data URI with vellumix-cli
# instead (the sample picture when no FILE is named). FILE is taken from the folder the script
# is called from. Set-up and build output go to standard error: standard output holds only the
# data URI, so `run.sh FILE > FILE.uri` gives the URI alone.
# VELLUMIX_BUILD_DIR names a build folder that is already configured to use instead of build/run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# What the build prints goes to a log beside it, and shows only when the build fails: a user
# needs to know that it is building, not CMake's findings.
built() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "run.sh: the build failed; its output is above and in $log"
    exit 1
  fi
}

{
  bash "$root/scripts/setup.sh"
  if [ -n "${VELLUMIX_BUILD_DIR:-}" ]; then
    build=$VELLUMIX_BUILD_DIR
  else
    build=$root/build/run
    # Configured once; later builds re-run CMake themselves when a CMakeLists.txt changes.
    if [ ! -f "$build/build.ninja" ]; then
      echo "Configuring $build (first run only)"
      mkdir -p "$build"
      built "$build/configure.log" env -C "$root" cmake --preset run
    fi
  fi
  plan=$(cmake --build "$build" --target vellumix vellumix-cli -- -n 2>&1 || true)
  [[ $plan == *"no work to do"* ]] || echo "Building Vellumix in $build"
  built "$build/build.log" cmake --build "$build" --target vellumix vellumix-cli -j "$(nproc)"
} >&2

if [ $# -gt 0 ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x "$build/window/vellumix" ]; then
  exec "$build/cli/vellumix-cli" "${@:-$root/resources/sample.png}"
fi
exec "$build/window/vellumix"
