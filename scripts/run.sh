#!/usr/bin/env bash
# Installs what is missing, builds Vellumix and starts its window. With a FILE argument, or
# where there is no display to open a window on, prints FILE's data URI with vellumix-cli
# instead (the sample picture when no FILE is named). FILE is taken from the folder the script
# is called from. Set-up and build output go to standard error: standard output holds only the
# data URI, so `run.sh FILE > FILE.uri` gives the URI alone.
# VELLUMIX_BUILD_DIR names a build folder that is already configured to use instead of build/run
# (taken from the folder the script is called from, like FILE); only the two programs are built
# there, since a folder with tests would build them all. build/run gets everything its preset
# has, so that `cmake --install build/run` finds the manual pages too.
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
    [[ $build == /* ]] || build=$PWD/$build
    if [ ! -f "$build/CMakeCache.txt" ]; then
      echo "run.sh: VELLUMIX_BUILD_DIR is $VELLUMIX_BUILD_DIR, but $build is not a configured" \
        "build folder (it has no CMakeCache.txt); configure one there first (cmake --preset dev" \
        "makes build/dev), or unset VELLUMIX_BUILD_DIR to build in $root/build/run"
      exit 1
    fi
    targets=(--target vellumix vellumix-cli)
  else
    build=$root/build/run
    # Configured once; later builds re-run CMake themselves when a CMakeLists.txt changes.
    if [ ! -f "$build/build.ninja" ]; then
      echo "Configuring $build (first run only)"
      mkdir -p "$build"
      built "$build/configure.log" env -C "$root" cmake --preset run
    fi
    targets=()
  fi
  plan=$(cmake --build "$build" "${targets[@]}" -- -n 2>&1 || true)
  [[ $plan == *"no work to do"* ]] || echo "Building Vellumix in $build"
  built "$build/build.log" cmake --build "$build" "${targets[@]}" -j "$(nproc)"
} >&2

if [ $# -gt 0 ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x "$build/window/vellumix" ]; then
  exec "$build/cli/vellumix-cli" "${@:-$root/resources/sample.png}"
fi
exec "$build/window/vellumix"
