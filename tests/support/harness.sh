# The shell tests' checks, sourced by each script:
#   check NAME COMMAND...  runs COMMAND and counts it; a failure is named on fd $harness_fd (1)
#   finish [LABEL]         prints the counts, then exits 0 only when no check failed
#   fail_now MESSAGE       for a script that cannot go on: names the failure and exits 1
pass=0 fail=0
harness_fd=${harness_fd:-1}
check() {
  local name=$1
  shift
  if "$@"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL: $name" >&"$harness_fd"; fi
}
finish() {
  echo "${1:+$1: }$pass passed, $fail failed"
  [ "$fail" -eq 0 ]
  exit
}
fail_now() {
  echo "FAIL: $*" >&2
  exit 1
}
