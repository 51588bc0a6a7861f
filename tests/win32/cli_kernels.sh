#!/usr/bin/env bash
# vellumix-cli.exe with each kernel forced through VELLUMIX_KERNEL: the same text as base64 -w0,
# for lengths that end in each tail and one long enough for the vector loops.
set -u
cli=$1
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"
for n in 1 2 3 47 48 49 1000003; do
  head -c "$n" /dev/urandom >"$tmp/图片$n.png"
done
# True when the kernel $1 turns the file $2 into what base64 -w0 prints.
converts() {
  { printf 'data:image/png;base64,'; base64 -w0 "$2"; echo; } >"$tmp/want"
  VELLUMIX_KERNEL=$1 "$cli" "$2" >"$tmp/out" 2>"$tmp/err" && cmp -s "$tmp/out" "$tmp/want" ||
    { head -c 300 "$tmp/err"; return 1; }
}
for kernel in plain ssse3 avx2 avx512; do
  for n in 1 2 3 47 48 49 1000003; do
    check "$kernel, $n bytes" converts "$kernel" "$tmp/图片$n.png"
  done
done
finish "cli kernels"
