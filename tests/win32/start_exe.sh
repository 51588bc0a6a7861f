#!/usr/bin/env bash
# Vellumix.exe's command line under Wine, without a display: --help and --version written to
# the pipe they were sent to, and arguments taken as UTF-16 (a Chinese option comes back whole
# in the usage error, not as the ANSI code page's question marks).
#   start_exe.sh WINE_RUN... VELLUMIX_EXE
set -euo pipefail
source "$(dirname "$0")/../support/harness.sh"
: "${VELLUMIX_VERSION:?the version the build gives the programs, set by ctest}"
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
run_case "unknown option, in Chinese" 2 "" "vellumix: unknown option '-图片'" "$@" -图片
echo ok
