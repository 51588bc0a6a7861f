# The shell tests' checks, sourced by each script:
#   check NAME COMMAND...  runs COMMAND and counts it; a failure is named on fd $harness_fd (1)
#   skip WHAT              notes a part that cannot run here (not root, a tool missing), and why
#   finish [LABEL]         prints the counts, then exits 0 when every check passed, 1 when one
#                          failed, and 77 when none failed but a part was skipped
#   done_ok                for a script that ends at its first failure (fail_now) instead: prints
#                          ok, then exits 0, or 77 when a part was skipped
#   fail_now MESSAGE       for a script that cannot go on: names the failure and exits 1
# 77 is what the tests' SKIP_RETURN_CODE tells ctest, which then reports the test as skipped
# rather than as passed: a check that did not run is never counted as one that passed.
pass=0 fail=0 skipped=0
harness_fd=${harness_fd:-1}
check() {
  local name=$1
  shift
  if "$@"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL: $name" >&"$harness_fd"; fi
}
skip() {
  skipped=$((skipped + 1))
  echo "SKIPPED: $*" >&"$harness_fd"
}
finish() {
  echo "${1:+$1: }$pass passed, $fail failed$(skip_count)"
  [ "$fail" -eq 0 ] || exit 1
  exit_skipped_or_0
}
done_ok() {
  echo "ok$(skip_count)"
  exit_skipped_or_0
}
skip_count() { [ "$skipped" -eq 0 ] || echo ", $skipped skipped"; }
exit_skipped_or_0() {
  [ "$skipped" -eq 0 ] || exit 77
  exit 0
}
fail_now() {
  echo "FAIL: $*" >&2
  exit 1
}
