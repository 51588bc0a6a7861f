# A test script's scratch folder and the processes it starts, all gone when the script exits,
# however it exits. Sourced; it sets the script's EXIT trap:
#   scratch VAR [TEMPLATE]   makes a folder (mktemp -d TEMPLATE, or in TMPDIR) and names it in VAR
#   pids+=(PID)              a process the script started, ended on exit
# On exit the processes end first, then the compositor and the X server they may draw on
# (weston.sh, xvfb.sh, when sourced), and the folders go last, with nothing left writing there.
# The script's exit status stays its own.
pids=()
scratch_dirs=()
scratch() {
  local dir
  dir=$(mktemp -d ${2:+"$2"}) || {
    echo "no scratch folder" >&2
    exit 1
  }
  scratch_dirs+=("$dir")
  printf -v "$1" %s "$dir"
}
scratch_cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if declare -F weston_stop >/dev/null; then weston_stop; fi
  if declare -F xvfb_stop >/dev/null; then xvfb_stop; fi
  if [ ${#scratch_dirs[@]} -gt 0 ]; then rm -rf "${scratch_dirs[@]}"; fi
}
trap scratch_cleanup EXIT
