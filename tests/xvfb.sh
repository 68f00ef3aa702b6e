# Sourced by the real-display tests: starts an Xvfb of our own on a free
# display number and stops it, with everything else started, on exit.
# Exit code 77 tells CTest the test was skipped.

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"; exit 77
fi

# Skips the test (exit 77) unless every tool named is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# Ends the test as failed, with what the program printed.
fail() { echo "FAIL: $*"; [ -f "${work:-}/out.txt" ] && cat "$work/out.txt"; exit 1; }
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR

# Runs a command every tenth of a second until it succeeds, for at most $1 seconds.
wait_until() {
  local tries=$(($1 * 10)) i; shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Bands 1 to 3 in a data file's number form, and an empty band.
band1=' 7  ,  503 ,  1233 ,  7.4 ,  987 ,  1656 '
band2=' 14  ,  60 , -25 ,  14.35 ,  75 ,  30 '
band3=' 21  ,  300 ,  10 ,  21.45 ,  280 , -40 '
empty=' , , , , , '

# Pixels of a part of a window ("root" for the screen): "x y r g b" per pixel,
# x and y within the part. Whoever reads them reads them all, so that import
# never meets a closed pipe.
window_pixels() { # window left top width height
  import -window "$1" -crop "$4x$5+$2+$3" -depth 8 txt:- 2>/dev/null |
    awk -F'[:(,)]' 'NR > 1 { print $1, $2, $4, $5, $6 }'
}

# Where the main window's client area begins (below the menu bar), into ox
# and oy: found from the chart, the only white area of that size, whose top
# left corner lies at 64, 40 of the client area (960, 600 in 1/1440 inch, 15
# to a pixel). The window is $id.
find_origin() {
  local top left
  top=$(window_pixels "$id" 94 0 1 300 | awk '$3 == 255 && $4 == 255 && $5 == 255 && !n++ { print $2 }')
  [ -n "$top" ] || return 1
  left=$(window_pixels "$id" 0 $((top + 2)) 300 1 | awk '$3 == 255 && $4 == 255 && $5 == 255 && !n++ { print $1 }')
  [ -n "$left" ] || return 1
  ox=$((left - 64)) oy=$((top - 40))
}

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

# Presses Tab (or the keys given after the text) until the object with the
# focus, as AT-SPI shows it, has a name holding $1; at most 60 presses. Needs
# $python and $here (the tests folder) and an accessibility bus.
tab_to() {
  local wanted=$1 i; shift
  local keys=("${@:-Tab}")
  for ((i = 0; i < 60; i++)); do
    "$python" "$here/atspi_walk.py" varnok --focused "$wanted" >>"${work:-/tmp}/focus.txt" 2>&1 && return 0
    xdotool key "${keys[@]}"
  done
  return 1
}
