#!/usr/bin/env bash
# The window's layout test at another DPI: sets LogPixels in a Wine prefix of this DPI's own
# (made by wine-run on first use) and runs the suite's layout test there, which checks the DPI
# it finds against VELLUMIX_EXPECT_DPI before it checks the rectangles.
#   dpi_window.sh WINE_RUN PREFIX DPI WINDOW_TESTS_EXE
set -euo pipefail
wine_run=$1 prefix=$2 dpi=$3 exe=$4
"$wine_run" --prefix="$prefix" --xvfb reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
  /t REG_DWORD /d "$dpi" /f >/dev/null
VELLUMIX_EXPECT_DPI=$dpi exec "$wine_run" --prefix="$prefix" --xvfb "$exe" \
  --gtest_filter='Win32Window.StartsAsLaidOut'
