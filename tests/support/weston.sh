# Weston as the Wayland compositor of a test or a benchmark, on the X server in DISPLAY (xvfb.sh):
# its X11 backend gives it a seat, a keyboard and a pointer, which its headless backend lacks
# and without which no client can set or read the clipboard. The kiosk shell puts a window,
# undecorated, at the output's top left, so a control is where it is on X; the desktop shell
# places windows as a desktop does, with the title bars their clients draw. Sourced:
#   weston_start LOG [SHELL]   starts it, 800x600, on the socket wayland-0 in XDG_RUNTIME_DIR,
#                              with the shell kiosk (unless given desktop), and waits until a
#                              client can connect; its output goes to LOG
#   weston_stop                ends it; scratch.sh's EXIT trap calls it
weston_start() {
  local log=$1 shell=${2:-kiosk}
  weston --backend=x11-backend.so --use-pixman --shell="$shell-shell.so" --no-config \
    --idle-time=0 --width=800 --height=600 --socket=wayland-0 >"$log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/wayland-0" ] && return 0
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "weston did not start: $(cat "$log")" >&2
  return 1
}
weston_stop() {
  [ -n "${weston_pid:-}" ] || return 0
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  weston_pid=
}
