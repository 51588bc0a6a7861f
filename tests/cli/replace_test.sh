#!/usr/bin/env bash
# vellumix-cli -o against what it must not harm: devices, standard output and FIFOs are written as
# they are, a folder is refused, a signal that ends the program leaves no temporary file behind,
# and the new file is on the disk before it takes the target's name.
set -u
cli=$1
export LC_ALL=C LANGUAGE=
source "$(dirname "$0")/../support/scratch.sh"
scratch tmp
source "$(dirname "$0")/../support/harness.sh"

head -c 5000 /dev/urandom >"$tmp/in.png"
{ printf 'data:image/png;base64,'; base64 -w0 "$tmp/in.png"; echo; } >"$tmp/want"

# Under Wine (tests/win32): the device NUL is written as it is, a name as long as a file system
# takes is replaced, and a folder is refused; nothing is left beside any of them.
if [ "${VELLUMIX_CLI_UNDER_WINE:-0}" = 1 ]; then
  mkdir "$tmp/w" && cd "$tmp/w" || fail_now "no folder $tmp/w"
  "$cli" -o NUL "$tmp/in.png" 2>"$tmp/err"
  check "-o NUL exit 0" test $? -eq 0
  check "-o NUL quiet" test ! -s "$tmp/err"
  check "-o NUL leaves nothing" test -z "$(ls -A)"
  long=$(printf 'a%.0s' $(seq 251)).uri
  printf 'old\n' >"$long"
  "$cli" -o "$tmp/w/$long" "$tmp/in.png" 2>"$tmp/err"
  check "-o a 255-character name exit 0" test $? -eq 0
  check "-o a 255-character name replaced" cmp -s "$long" "$tmp/want"
  check "-o a 255-character name leaves only it" test "$(ls -A)" = "$long"
  rm "$long" && mkdir folder
  "$cli" -o "$tmp/w/folder" "$tmp/in.png" 2>"$tmp/err"
  check "-o folder exit 1" test $? -eq 1
  check "-o folder leaves nothing beside it" test "$(ls -A)" = folder
  cd / && finish replace
fi

# Devices and standard output. Replacing them would need a folder only root may write, so as
# root they are tried in a private /dev (a tmpfs of this process's own mount namespace), where a
# wrong replacement harms nothing; otherwise the real /dev cannot be harmed.
devices() {
  local dev=$1 fails=0
  "$cli" -o "$dev/null" "$tmp/in.png" 2>"$tmp/err" || { echo "FAIL: -o $dev/null exit $?"; fails=1; }
  [ -c "$dev/null" ] || { echo "FAIL: -o $dev/null left no device"; fails=1; }
  "$cli" -o "$dev/stdout" "$tmp/in.png" 2>>"$tmp/err" | cmp -s - "$tmp/want" ||
    { echo "FAIL: -o $dev/stdout to a pipe"; fails=1; }
  "$cli" -o "$dev/stdout" "$tmp/in.png" 2>>"$tmp/err" >"$tmp/stdout-file"
  cmp -s "$tmp/stdout-file" "$tmp/want" || { echo "FAIL: -o $dev/stdout to a file"; fails=1; }
  [ -L "$dev/stdout" ] || { echo "FAIL: -o $dev/stdout replaced the link"; fails=1; }
  [ ! -s "$tmp/err" ] || { echo "FAIL: devices: $(cat "$tmp/err")"; fails=1; }
  return "$fails"
}
if [ "$(id -u)" = 0 ]; then
  if unshare --mount true 2>/dev/null; then
    export -f devices
    export cli tmp
    check "devices in a private /dev" unshare --mount bash -c '
      mount -t tmpfs vellumix-dev /dev && mknod -m 666 /dev/null c 1 3 &&
        ln -s /proc/self/fd/1 /dev/stdout || { echo "FAIL: no private /dev"; exit 1; }
      devices /dev'
  else
    skip "-o /dev/null as root: no private mount namespace here (unshare --mount)"
  fi
elif [ -w /dev ]; then
  skip "-o /dev/null: /dev is writable without root here"
else
  check "devices" devices /dev
fi

# A FIFO gets the text, and stays a FIFO. Its reader is this shell, on a descriptor open for
# reading and writing, which waits for no writer; the end mark written after the program makes
# reading it end even when the program wrote nothing.
mkfifo "$tmp/fifo"
exec 3<>"$tmp/fifo"
"$cli" -o "$tmp/fifo" "$tmp/in.png"
check "-o FIFO exit 0" test $? -eq 0
echo END >&3
: >"$tmp/got"
while IFS= read -r line <&3 && [ "$line" != END ]; do printf '%s\n' "$line" >>"$tmp/got"; done
exec 3<&-
check "-o FIFO: the reader gets the line" cmp -s "$tmp/got" "$tmp/want"
check "-o FIFO stays a FIFO" test -p "$tmp/fifo"

# A folder is refused at once, before any input is read, and nothing is left beside it.
mkdir -p "$tmp/f/folder"
"$cli" -o "$tmp/f/folder" "$tmp/in.png" 2>"$tmp/err"
check "-o folder exit 1" test $? -eq 1
check "-o folder told" grep -qF "cannot write '$tmp/f/folder'" "$tmp/err"
check "-o folder leaves nothing beside it" test "$(ls -A "$tmp/f")" = folder
check "-o folder stays empty" test -z "$(ls -A "$tmp/f/folder")"

# An ending signal while the program is in the middle of writing: standard input is a pipe this
# shell holds open, so the program is still running when the signal comes, whatever the
# machine's speed. The signal's own exit status, the target as it was, no temporary left. Every
# signal whose default action ends a program is tried: those a user or another program sends,
# the limits' and timers', a pipe's, the faults' (whose core this run does not keep) and the
# real-time ones. The program is started with every signal's default action, as a background
# job's SIGINT is not. Under the sanitizers, the faults are theirs to report.
mkdir "$tmp/s"
ulimit -c 0
# The temporary's name, once it holds bytes; empty while there is none.
written() { find "$tmp/s" -name '.target.tmp*' -size +0 2>/dev/null; }
for sig in HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM TERM STKFLT XCPU XFSZ \
  VTALRM PROF IO PWR SYS RTMIN RTMIN+1 RTMAX-1 RTMAX; do
  case "$sig" in
    # (Not counted either way: the sanitized build is not the one users get, and the others
    # run these rows.)
    SEGV | BUS | FPE) if [ "${VELLUMIX_SANITIZED:-0}" = 1 ]; then
      echo "note: SIG$sig left to the sanitizers, which handle it to report the fault"
      continue
    fi ;;
  esac
  rm -f "$tmp/s"/.target.tmp* "$tmp/pipe"  # what a failed row left, so that each row is its own
  printf 'old\n' >"$tmp/s/target"
  mkfifo "$tmp/pipe"
  env --default-signal "$cli" -t png -o "$tmp/s/target" <"$tmp/pipe" 2>/dev/null &
  pid=$!
  exec 4>"$tmp/pipe"
  # Fed a MiB at a time, each taken at the program's own pace, until it has started writing the
  # temporary (past what it reads whole) or has ended.
  while kill -0 "$pid" 2>/dev/null && [ -z "$(written)" ]; do
    head -c $((1 << 20)) /dev/zero >&4 2>/dev/null || break
  done
  check "SIG$sig: the temporary was being written" test -n "$(written)"
  kill -s "$sig" "$pid"
  wait "$pid" 2>/dev/null
  rc=$?
  exec 4>&-
  check "SIG$sig: the signal's exit status ($rc)" test "$rc" -eq $((128 + $(kill -l "$sig")))
  check "SIG$sig: no temporary left" test "$(ls -A "$tmp/s")" = target
  check "SIG$sig: target untouched" test "$(cat "$tmp/s/target")" = old
done

# The same signals as the system sends them. A write past the file size limit (ulimit -f, in
# 1 KiB blocks) raises SIGXFSZ: the program ends by it, and leaves neither the temporary nor a
# changed target. Started with SIGXFSZ ignored, the write fails instead (EFBIG): a write error,
# status 1, and the same.
head -c 3000000 /dev/urandom >"$tmp/big.png"
for how in default ignored; do
  rm -f "$tmp/s"/.target.tmp*
  printf 'old\n' >"$tmp/s/target"
  if [ "$how" = default ]; then
    # (In the background and waited for, so that this shell does not report how it ended.)
    (ulimit -f 1000 && exec env --default-signal=XFSZ "$cli" -o "$tmp/s/target" "$tmp/big.png") \
      2>"$tmp/err" &
    wait "$!" 2>/dev/null
    rc=$?
    check "past ulimit -f: SIGXFSZ's exit status ($rc)" test "$rc" -eq $((128 + $(kill -l XFSZ)))
  else
    (trap '' XFSZ && ulimit -f 1000 && exec "$cli" -o "$tmp/s/target" "$tmp/big.png") 2>"$tmp/err"
    rc=$?
    check "past ulimit -f, SIGXFSZ ignored: exit 1 ($rc)" test "$rc" -eq 1
    check "past ulimit -f, SIGXFSZ ignored: a write error" grep -q "write error: File too large" "$tmp/err"
  fi
  check "past ulimit -f ($how): no temporary left" test "$(ls -A "$tmp/s")" = target
  check "past ulimit -f ($how): target untouched" test "$(cat "$tmp/s/target")" = old
done
# Standard error a pipe that nobody reads any more (a FIFO whose only reader has closed it): the
# warning about a GIF named .png raises SIGPIPE while the temporary is open.
printf 'GIF89a' >"$tmp/g.png"
rm -f "$tmp/s"/.target.tmp* "$tmp/pipe"
printf 'old\n' >"$tmp/s/target"
mkfifo "$tmp/pipe"
exec 5<>"$tmp/pipe" 6>"$tmp/pipe"
exec 5<&-
env --default-signal=PIPE "$cli" -o "$tmp/s/target" "$tmp/g.png" 2>&6
rc=$?
exec 6>&-
check "standard error unread: SIGPIPE's exit status ($rc)" test "$rc" -eq $((128 + $(kill -l PIPE)))
check "standard error unread: no temporary left" test "$(ls -A "$tmp/s")" = target
check "standard error unread: target untouched" test "$(cat "$tmp/s/target")" = old

# The new file's bytes reach the disk before it takes the target's name, and the folder's
# change after: seen in the system calls.
if ! command -v strace >/dev/null; then
  skip "fsync before and after the rename: strace is not installed"
elif ! strace -o /dev/null true 2>/dev/null; then
  skip "fsync before and after the rename: strace cannot trace here"
else
  printf 'old\n' >"$tmp/s/target"
  # (LeakSanitizer cannot run under a tracer: a sanitized build is traced without it.)
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -qq -e trace=fsync,fdatasync,rename,renameat,renameat2 -o "$tmp/trace" \
    "$cli" -o "$tmp/s/target" "$tmp/in.png"
  check "traced -o exit 0" test $? -eq 0
  check "traced -o replaced the target" cmp -s "$tmp/s/target" "$tmp/want"
  # The calls' names in order, each once: fsync rename fsync.
  calls=$(grep -oE '\b(fsync|fdatasync|rename|renameat2?)\(' "$tmp/trace" | tr -d '(' |
    sed 's/fdatasync/fsync/; s/renameat2\?/rename/' | uniq | tr '\n' ' ')
  check "fsync, rename, then fsync of the folder ($calls)" test "$calls" = "fsync rename fsync "
fi

finish replace
