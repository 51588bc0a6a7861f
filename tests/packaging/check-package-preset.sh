#!/usr/bin/env bash
# The package preset, as a packager runs it on a machine without the test tools: GoogleTest and
# OpenSSL (which only the tests and benchmarks use) are made unfindable, and the configure must
# still succeed and leave cpack its configuration.
#   check-package-preset.sh SOURCE_DIR SCRATCH_BUILD_DIR
set -u
source "$(dirname "$0")/../support/harness.sh"
src=$1 build=$2
rm -rf "$build"
(cd "$src" && cmake --preset package -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON) >"$build.log" 2>&1
rc=$?
check "configures without GoogleTest and OpenSSL" test $rc -eq 0
check "cpack's configuration written" test -f "$build/CPackConfig.cmake"
[ $rc -eq 0 ] || cat "$build.log"
rm -rf "$build"
finish "package preset"
