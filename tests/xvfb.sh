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

# The test's own folder, new, in $work (removed on exit) and made the current
# folder, on an Xvfb of its own. With --dbus-leak, LeakSanitizer passes over
# the allocation that the D-Bus library Qt uses on X keeps until the process
# ends, which is not the program's to free.
xvfb_session() {
  work=$(mktemp -d)
  if [ "${1:-}" = --dbus-leak ]; then
    printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
  fi
  start_xvfb
  cd "$work"
}

# Only the fonts of the run set (fonts-liberation) for what is started from
# now on, so that a picture shows what a user of the package sees, not the
# fonts of the machine that took it. Needs $work.
package_fonts_only() {
  {
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
    dpkg-query -L fonts-liberation | grep '\.ttf$' | xargs -n1 dirname | sort -u | sed 's|.*|<dir>&</dir>|'
    echo "<cachedir>$work/fontcache</cachedir></fontconfig>"
  } >"$work/fonts.conf"
  export FONTCONFIG_FILE=$work/fonts.conf
}

# For the tests of what a screen reader reads (AT-SPI): skips unless xdotool,
# the accessibility bus and its Python binding are there, then runs the test
# again (with the arguments given) inside a D-Bus session of its own, so that
# nothing of the user's desktop is walked. Needs $python.
atspi_session() {
  need_tools xdotool dbus-run-session
  [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
  "$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
  if [ -z "${VARNOK_ATSPI_SESSION:-}" ]; then
    VARNOK_ATSPI_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
  fi
}

# Starts the accessibility bus in that session, with Qt's bridge on whether
# or not a screen reader announced itself.
start_atspi_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  started_pids+=($!)
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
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

# Starts $varnok in the current folder, its output in $work/out.txt, and
# waits for its main window: the process into $pid, the window into $id.
start_varnok() {
  "$varnok" >"$work/out.txt" 2>&1 &
  pid=$!
  started_pids+=("$pid")
  id=$(wait_for_window "VARNOK - Last.dat") || fail "no VARNOK window"
}

# For the README's pictures: the program on an Xvfb of its own with settings
# of its own, only the package's fonts, and the sample doublet of $top/data as
# its last state; its main window, focused, in $id.
start_with_doublet() {
  xvfb_session
  export XDG_CONFIG_HOME="$work/config"
  package_fonts_only
  cp "$top/data/Doublet.dat" last.dat
  start_varnok
  xdotool windowfocus --sync "$id" 2>/dev/null || true
}
