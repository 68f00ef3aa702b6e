# Sourced by the real-display tests: starts an Xvfb of our own on a free
# display number and stops it, with everything else started, on exit.
# Exit code 77 tells CTest the test was skipped.

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"; exit 77
fi

started_pids=()
cleanup() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${work:-}" ] && rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  local n
  # One such test at a time: two servers started on the same number at once
  # can take each other's socket away. The lock ends with the test.
  exec {xvfb_lock}>>/tmp/varnok-xvfb.lock
  flock -w 120 "$xvfb_lock" || true
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${xvfb_screen:-1024x768x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    # The socket alone is not enough: the server must answer on it. -noreset
    # keeps it from restarting when that first client leaves, when a new
    # client's connection would be refused.
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$pid" 2>/dev/null &&
      { ! command -v xdpyinfo >/dev/null || timeout 10 xdpyinfo -display ":$n" >/dev/null 2>&1; }; then
      started_pids+=("$pid")
      export DISPLAY=":$n"
      unset QT_QPA_PLATFORM WAYLAND_DISPLAY
      return 0
    fi
    kill "$pid" 2>/dev/null || true
  done
  echo "could not start Xvfb"; return 1
}

# Waits until a window whose title matches $1 is mapped; prints its id.
wait_for_window() {
  local id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
