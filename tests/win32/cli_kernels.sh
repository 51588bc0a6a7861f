#!/usr/bin/env bash
# vellumix-cli.exe with each kernel forced through VELLUMIX_KERNEL: the same text as base64 -w0,
# for lengths that end in each tail and one long enough for the vector loops.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pass=0 fail=0
for n in 1 2 3 47 48 49 1000003; do
  head -c "$n" /dev/urandom >"$tmp/图片$n.png"
done
for kernel in plain ssse3 avx2; do
  for n in 1 2 3 47 48 49 1000003; do
    f="$tmp/图片$n.png"
    { printf 'data:image/png;base64,'; base64 -w0 "$f"; echo; } >"$tmp/want"
    if VELLUMIX_KERNEL=$kernel "$cli" "$f" >"$tmp/out" 2>"$tmp/err" && cmp -s "$tmp/out" "$tmp/want"; then
      pass=$((pass + 1))
    else
      fail=$((fail + 1))
      echo "FAIL: $kernel, $n bytes"
      head -c 300 "$tmp/err"
    fi
  done
done
echo "cli kernels: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
