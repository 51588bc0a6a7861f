#!/usr/bin/env bash
# A private X server on the first free display (-displayfd), so that tests running side by side
# never share one. Sourced:
#   xvfb_start [SCREEN [DPI]]   starts it (SCREEN 1024x768x24 unless given) and exports DISPLAY
#   xvfb_stop                   ends it; call it from the script's own EXIT trap
# Run, it gives one command a server for as long as the command runs:
#   xvfb.sh [--screen=WxHxD] [--dpi=N] COMMAND [ARG...]
xvfb_start() {
  local screen=${1:-1024x768x24} dpi=${2:-} attempt
  # -noreset: an X server resets when its last client leaves, which throws away the clipboard's
  # owner and resets every connection being made meanwhile (ECONNRESET); between one step of a
  # test and the next there may be no client at all. A server no client can reach (one that
  # took a display number just given up, whose socket went with the other's exit) is ended and
  # another started.
  for attempt in 1 2 3; do
    xvfb_dir=$(mktemp -d)
    Xvfb -displayfd 3 -noreset -screen 0 "$screen" ${dpi:+-dpi "$dpi"} -nolisten tcp \
      3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
    xvfb_pid=$!
    for _ in $(seq 400); do [ -s "$xvfb_dir/display" ] && break; sleep 0.05; done
    if [ ! -s "$xvfb_dir/display" ]; then
      echo "Xvfb did not start: $(cat "$xvfb_dir/log")" >&2
      return 1
    fi
    DISPLAY=":$(cat "$xvfb_dir/display")"
    export DISPLAY
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.05
    done
    echo "Xvfb on $DISPLAY takes no clients (attempt $attempt)" >&2
    xvfb_stop
  done
  return 1
}
xvfb_stop() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$xvfb_dir"
  xvfb_pid=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  screen="" dpi=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --screen=*) screen=${1#--screen=}; shift ;;
      --dpi=*) dpi=${1#--dpi=}; shift ;;
      *) break ;;
    esac
  done
  [ $# -gt 0 ] || { echo "usage: xvfb.sh [--screen=WxHxD] [--dpi=N] COMMAND [ARG...]" >&2; exit 2; }
  trap xvfb_stop EXIT
  xvfb_start "$screen" "$dpi"
  rc=0
  "$@" || rc=$?
  exit "$rc"
fi
