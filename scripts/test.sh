#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the format check, the Linux
# build's tests, the core under the sanitizers, the fuzz targets of the parsers of outside input,
# and the 32-bit Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/setup.sh --all

echo "== format"
bash scripts/check-format.sh

echo "== Linux build and tests, every warning an error"
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

echo "== core under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== fuzz targets (libFuzzer, clang), 20 s each, under the sanitizers"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"

echo "== 32-bit Windows build, its tests under Wine"
# cmake/wine-run makes the Wine prefix in build/win32 on first use (no Mono or Gecko prompts, no
# network) and gives the window tests a private Xvfb when there is no DISPLAY.
# The preset itself leaves warnings as warnings for a cross compiler of another version.
cmake --preset win32 -DVELLUMIX_WARNINGS_AS_ERRORS=ON
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 -j "$jobs"
