#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the format check, the Linux
# build's tests, the core under the sanitizers, the fuzz targets of the parsers of outside input,
# the 32-bit Windows build's tests under Wine, and the README's examples as a newcomer runs them.
#
# The build trees share nothing, so after the format check their stages run side by side
# (below), the builds at a lower priority than the tests beside them, whose timing matters.
# Each stage's output is printed whole when the stage ends, under its title and time, and kept
# in build/logs/STAGE.log; a tree whose build failed does not run its tests, and the command
# fails when any stage failed, after the others have ended, with a table of the stages.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/setup.sh --all

echo "== format"
bash scripts/check-format.sh

logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"
now() { date +%s.%N; }
began=$(now)

# stage ID TITLE COMMAND...: runs COMMAND with its output in build/logs/ID.log, then prints it.
stage() {
  local id=$1 title=$2 start rc=0 took
  shift 2
  start=$(now)
  "$@" >"$logs/$id.log" 2>&1 || rc=$?
  took=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')
  {
    flock 9
    echo "== $title ($took s)"
    cat "$logs/$id.log"
    [ "$rc" = 0 ] || echo "== $title: FAILED (exit $rc)"
    echo "$title|$took|$rc" >>"$logs/stages"
  } 9>>"$logs/print.lock"
  return "$rc"
}
build() {  # build PRESET [CONFIGURE_ARG...]
  cmake --preset "$@" && nice -n 10 cmake --build --preset "$1" -j "$jobs"
}
run_tests() { ctest --preset "$1" -j "$jobs"; }

# The Linux build and the Windows one first, side by side; the sanitizers' and the fuzz targets'
# trees build once the Linux one is done, while its tests run. Those tests, the window's among
# them, have the machine to themselves but for the builds; then the tests under Wine, the
# longest stage, run beside the core under the sanitizers and the fuzz targets.
# cmake/wine-run makes the Wine prefixes in build/win32 on first use (no Mono or Gecko prompts,
# no network) and gives each window test a prefix and a private Xvfb of its own. The win32
# preset itself leaves warnings as warnings for a cross compiler of another version.
status=0
stage win32-build "32-bit Windows build, every warning an error" \
  build win32 -DVELLUMIX_WARNINGS_AS_ERRORS=ON &
win32_build=$!
# The README's examples in a clean copy of the repository after scripts/run.sh, which builds
# build/run there (the run preset: the programs and their manual pages, no tests), at the builds'
# lower priority; it needs nothing of the other trees and runs beside them from the start.
stage readme "README examples, after run.sh in a clean copy" \
  nice -n 10 bash tests/docs/readme_examples.sh . &
readme=$!
ci_built=0
stage ci-build "Linux build, every warning an error" build ci && ci_built=1 || status=1
stage asan-build "core and its tests under the sanitizers, build" build asan &
asan_build=$!
stage fuzz-build "fuzz targets, build" build fuzz &
fuzz_build=$!
if [ "$ci_built" = 1 ]; then stage ci-tests "Linux build, its tests" run_tests ci || status=1; fi

win32_tests=
if wait "$win32_build"; then
  stage win32-tests "32-bit Windows build, its tests under Wine" run_tests win32 &
  win32_tests=$!
else
  status=1
fi
if wait "$asan_build"; then
  stage asan-tests "core under AddressSanitizer and UndefinedBehaviorSanitizer" run_tests asan ||
    status=1
else
  status=1
fi
if wait "$fuzz_build"; then
  stage fuzz-tests "fuzz targets, 20 s each, under the sanitizers" run_tests fuzz || status=1
else
  status=1
fi
if [ -n "$win32_tests" ]; then wait "$win32_tests" || status=1; fi
wait "$readme" || status=1

# Each stage's time, then the test stages' counts added up (ctest counts a skipped test among
# the passed ones, and lists it as one that did not run).
echo "== stages"
while IFS='|' read -r title took rc; do
  printf '  %6s s  %s%s\n' "$took" "$title" "$([ "$rc" = 0 ] || echo ": FAILED")"
done <"$logs/stages"
awk -v a="$began" -v b="$(now)" 'BEGIN { printf "  %6.1f s  all, after the format check\n", b - a }'
shopt -s nullglob
counted=("$logs"/*-tests.log)
[ ${#counted[@]} -eq 0 ] || awk '
  / tests failed out of / { failed += $4; total += $NF }
  /^The following tests did not run:/ { listing = 1; next }
  listing && /\(Skipped\)$/ { skipped++; next }
  !/^\t/ { listing = 0 }
  END { printf "tests: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped }
' "${counted[@]}"
exit "$status"
