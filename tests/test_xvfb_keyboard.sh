#!/usr/bin/env bash
# The keyboard on a real X server, with real key presses: Alt+letter and F10
# type nothing into the description; Tab passing through the empty
# wavelength box LAMDA leaves the feedline length as it is, while a length in
# wavelengths typed into it becomes feet when Tab leaves it. What the boxes
# hold is read from the last-state file that Save (Ctrl+S) and then
# File, Exit (Alt+F, X) write.
set -euo pipefail
varnok=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
need_tools xdotool import

xvfb_session --dbus-leak
{
  printf '%s\r\n' "Lamda" "$band1"
  for _ in $(seq 9); do printf '%s\r\n' "$empty"; done
  printf '%s\r\n' ' 404.9 ,  36 ,  .91 ,  .152 ,  30 ,  1 ,  1 '
} >last.dat
start_varnok
wait_until 60 find_origin || fail "no chart on the screen"

# The description and the feedline length in the last-state file.
description() { head -n 1 last.dat | tr -d '\r'; }
length() { awk -F', *' 'NR == 12 { gsub(/ /, "", $2); print $2 }' last.dat; }
saved_length() { [ "$(length)" = "$1" ]; }

# DESC (3360, 120, 4335 x 285): "Loop" typed, then Alt+Z (no access key),
# Alt+F (the File menu, closed again) and F10 (the menu bar, left again).
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool mousemove --window "$id" --sync $((ox + 368)) $((oy + 17)) click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Loop"
xdotool key --delay 200 alt+z alt+f Escape Escape F10 Escape Escape

# FRQ1 (4000, 5640, 615 x 285 in 1/1440 inch: 267, 376, 41 x 19 pixels):
# 14 MHz typed; then Tab on through SWRIN and ZX01, into LAMDA and out of it.
xdotool mousemove --window "$id" --sync $((ox + 287)) $((oy + 385)) click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "14"
xdotool key --delay 100 Tab Tab Tab Tab
# The file already holds length 36 before the save: wait for the save itself
# (the program writes the file whole, through a rename), not for a figure
# that is true from the start, or a slow machine reads the file unsaved.
unsaved=$(cksum <last.dat)
saved() { [ "$(cksum <last.dat)" != "$unsaved" ]; }
xdotool key ctrl+s # Save: "Last.dat", the last-state file
wait_until 60 saved || fail "Ctrl+S did not save last.dat"
saved_length 36 || fail "Tab through LAMDA: the length is $(length), not 36"
echo "Tab through the empty LAMDA: length 36 kept"
[ "$(description)" = "Loop" ] || fail "the description reads '$(description)', not Loop"
echo "Alt+Z, Alt+F, F10 typed nothing: the description reads Loop"

# Back into LAMDA, 0.25 wavelengths typed, Tab: 0.25 · 0.91 · 299.8 m/µs /
# 14 MHz · 3.281 ft/m = 15.98 ft.
xdotool key shift+Tab
xdotool type --delay 20 "0.25"
xdotool key Tab
xdotool key --delay 200 alt+f x # File, Exit
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_until 60 ended || fail "VARNOK still runs after File, Exit"
status=0
wait "$pid" || status=$?
((status == 0)) || fail "VARNOK ended with status $status"
saved_length 15.98 || fail "0.25 wavelengths typed: the length is $(length), not 15.98"
echo "0.25 wavelengths typed into LAMDA: length 15.98"
