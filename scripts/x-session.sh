# Sourced by scripts that drive the windows under a real X server: a
# temporary folder, the processes to stop on exit, waiting for a condition,
# and Xvfb with openbox started at a given screen size.
#   source scripts/x-session.sh; start_x_session 2560x1024; ... ; fail "why"
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "${fail_prefix:-FAIL:} $*" >&2; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
within() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# Xvfb of the size given (WIDTHxHEIGHT) and a window manager on it; the
# windows then open as Qt's xcb platform shows them to a user.
start_x_session() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids+=($!)
  within 100 test -s "$tmp/display" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$tmp/display")"
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  pids+=($!)
  within 100 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
  sleep 1  # a window mapped while openbox is still taking over may never be shown
  export QT_QPA_PLATFORM=xcb
}
