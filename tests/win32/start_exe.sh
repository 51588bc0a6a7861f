#!/usr/bin/env bash
# Vellumix.exe's command line under Wine, without a display: --help and --version written to
# the pipe they were sent to, and arguments taken as UTF-16 (a Chinese option comes back whole
# in the usage error, not as the ANSI code page's question marks). Output that cannot be written
# (a full disk, a closed descriptor) is a write error with status 1; a terminal gets the text
# itself, through its console, rather than a message box that has no display to open on. A
# plain start, which needs the window, says why there is none and exits 1.
#   start_exe.sh WINE_RUN... VELLUMIX_EXE
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
: "${VELLUMIX_VERSION:?the version the build gives the programs, set by ctest}"
export LC_ALL=C.UTF-8
source "$(dirname "$0")/../support/scratch.sh"
scratch work
run_case() {
  local what=$1 status=$2 out=$3 err=$4
  shift 4
  local rc=0
  "$@" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" = "$status" ] || fail_now "$what: exit $rc, expected $status ($(cat "$work/err"))"
  [[ "$(tr -d '\r' <"$work/out")" == "$out"* ]] || fail_now "$what: stdout '$(cat "$work/out")'"
  [ -z "$err" ] || grep -qF -- "$err" "$work/err" || fail_now "$what: stderr '$(cat "$work/err")'"
}
run_case "--version" 0 "vellumix $VELLUMIX_VERSION" "" "$@" --version
run_case "--help" 0 "Usage: vellumix [OPTION]... [FILE]" "" "$@" --help

# The status and standard error of a run whose standard output goes where the first argument
# says: full (/dev/full, a character device under Wine), closed, or null.
run_to() {
  local where=$1 status=$2 err=$3
  shift 3
  local rc=0
  case "$where" in
    full) "$@" >/dev/full 2>"$work/err" || rc=$? ;;
    closed) "$@" >&- 2>"$work/err" || rc=$? ;;
    null) "$@" >/dev/null 2>"$work/err" || rc=$? ;;
  esac
  [ "$rc" = "$status" ] || fail_now "$* to $where: exit $rc, expected $status ($(cat "$work/err"))"
  if [ -n "$err" ]; then
    grep -qF -- "$err" "$work/err" || fail_now "$* to $where: stderr '$(cat "$work/err")'"
  else
    [ ! -s "$work/err" ] || fail_now "$* to $where: stderr '$(cat "$work/err")'"
  fi
}
run_to full 1 "vellumix: write error: " "$@" --help
run_to closed 1 "vellumix: write error: " "$@" --version
run_to null 0 "" "$@" --version

# On a terminal, which Wine gives the program as a console: the help's Chinese arrives whole,
# whatever the console's code page.
script -qec "$(printf '%q ' "$@") --help" /dev/null >"$work/tty" </dev/null ||
  fail_now "--help on a terminal: exit $?"
grep -qaF "as if 生成代码 (Generate) had been pressed" "$work/tty" ||
  fail_now "--help on a terminal: '$(cat -v "$work/tty")'"

run_case "unknown option, in Chinese" 2 "" "vellumix: unknown option '-图片'" "$@" -图片

# A plain start needs a window, and Wine with no display has no driver to make one: the program
# says so and fails, as the Linux one does without a display, rather than ending as if closed.
run_case "a plain start with no display" 1 "" "vellumix: cannot open a window: " "$@"
echo ok
