#!/usr/bin/env bash
# View, Text size under a real X server: with 200 % remembered the main window
# and the sweep view open twice as wide and tall as at 100 % (Qt scales each
# window as a whole, text, boxes and chart together), and choosing a size in
# the menu remembers it for the next start.
set -euo pipefail
varnok=$1
# Large enough that the sweep view is not fitted to the screen at 200 %.
xvfb_screen=3000x2000x24
. "$(dirname "$0")/xvfb.sh"
need_tools xdotool

xvfb_session

size_of() { # window id -> "width height"
  xdotool getwindowgeometry "$1" | awk '/Geometry:/ { split($2, g, "x"); print g[1], g[2] }'
}

# Starts VARNOK with settings of its own at text size $1; prints the main
# window's and the sweep view's sizes.
sizes_at() {
  local config="$work/config$1" pid id view
  mkdir -p "$config/varnok"
  printf '[View]\ntextSize=%s\n' "$1" >"$config/varnok/varnok.ini"
  XDG_CONFIG_HOME=$config start_varnok
  sleep 0.5
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --delay 300 alt+v s
  view=$(wait_for_window "Sweep view - VARNOK") || fail "no sweep view at $1 %"
  sleep 0.5
  echo "$(size_of "$id") $(size_of "$view")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

read -r mw1 mh1 vw1 vh1 <<<"$(sizes_at 100)"
read -r mw2 mh2 vw2 vh2 <<<"$(sizes_at 200)"
echo "100 %: main ${mw1}x${mh1}, sweep view ${vw1}x${vh1}; 200 %: main ${mw2}x${mh2}, sweep view ${vw2}x${vh2}"
twice() { [ $(($2 - 2 * $1)) -ge -2 ] && [ $(($2 - 2 * $1)) -le 2 ]; }
twice "$mw1" "$mw2" && twice "$mh1" "$mh2" || fail "the main window is not twice the size at 200 %"
twice "$vw1" "$vw2" && twice "$vh1" "$vh2" || fail "the sweep view is not twice the size at 200 %"

# The menu: View, Text size, 150 %, answered No to starting again: remembered.
config="$work/configmenu"
mkdir -p "$config"
XDG_CONFIG_HOME=$config start_varnok
sleep 0.5
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --delay 300 alt+v t 0
wait_for_window "Text size" >/dev/null || fail "no question after choosing 150 %"
xdotool key --delay 300 alt+n
wait_until 5 grep -q '^textSize=150$' "$config/varnok/varnok.ini" || fail "150 % not remembered"
echo "150 % chosen in the menu and remembered: ok"
