#!/usr/bin/env bash
# A session without a mouse: every step is a key pressed through xdotool, and
# what a screen reader would say is read back through the accessibility bus
# (AT-SPI). Open the doublet sample (Ctrl+O, the file list, Enter), PLOT ALL
# BANDS, three points on two curves of the chart, a point of the sweep view,
# and a length of the planner's map used (Enter) and saved (Ctrl+S).
set -euo pipefail
varnok=$(realpath "$1")
source_dir=${2:-$(cd "$(dirname "$0")/.." && pwd)}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
. "$here/xvfb.sh"
atspi_session "$@"

xvfb_session --dbus-leak
start_atspi_bus
export XDG_CONFIG_HOME=$work/config
# The sample in the folder the Open window lists, first before last.dat.
cp "$source_dir/data/Doublet.dat" .

start_varnok
sleep 0.5
xdotool windowfocus --sync "$id" 2>/dev/null || true
said() { "$python" "$here/atspi_walk.py" varnok --find "$1" >/dev/null || fail "not said: $1"; echo "said: $1"; }

# File, Open: Tab to the file list, its first entry, Enter.
xdotool key ctrl+o
wait_for_window "OPEN" >/dev/null || fail "no Open window"
tab_to "Data files" || fail "the file list takes no focus"
xdotool key --delay 200 Down Home Return
wait_for_window "VARNOK - Doublet" >/dev/null || fail "Doublet.dat was not opened"
echo "opened Doublet.dat"

# PLOT ALL BANDS (side by side), then Tab on to the chart.
tab_to "PLOT ALL BANDS" || fail "Tab does not reach PLOT ALL BANDS"
xdotool key space
tab_to "SWR chart" || fail "Tab does not reach the chart"
# Band 1 runs 1.8 to 2 MHz, band 2 3.5 to 3.8: point i lies at
# f0 + (f1 − f0)·i/10.
xdotool key Right
said "SWR chart: Band 1, point 1 of 11: 1.8 MHz, SWR"
xdotool key --delay 300 Right Right
said "SWR chart: Band 1, point 3 of 11: 1.84 MHz, SWR"
xdotool key Down
said "SWR chart: Band 2, point 3 of 11: 3.56 MHz, SWR"

# View, Sweep view: Tab to its SWR chart, a point and the next (201 points a
# band: 1.8 + 0.2/200 MHz).
xdotool key --delay 300 alt+v s
wait_for_window "Sweep view - VARNOK" >/dev/null || fail "no sweep view"
tab_to "SWR against frequency" || { tail -5 "$work/focus.txt"; fail "Tab does not reach the sweep view's chart"; }
xdotool key --delay 300 Right Right
said "Band 1, 1.801 MHz (point 2 of 201)"
xdotool key Escape

# Station, Feedline length planner: Tab to its map, a length read, Enter
# uses it; Escape and Ctrl+S save it into the opened file.
xdotool key --delay 300 alt+s l
wait_for_window "length planner" >/dev/null || fail "no length planner"
tab_to "Feedline length against band" || fail "Tab does not reach the planner's map"
read_length=
for _ in $(seq 60); do
  xdotool key Right
  name=$("$python" "$here/atspi_walk.py" varnok --focused "All bands at" || true)
  read_length=$(sed -n 's/.*: All bands at \([0-9.]*\) ft:.*/\1/p' <<<"$name")
  [ -n "$read_length" ] && break
  sleep 0.5 # the scan may still run
done
[ -n "$read_length" ] || fail "the planner's map read out no length: $name"
echo "said: All bands at $read_length ft (the present length)"
# Two lengths on, away from the file's own length.
xdotool key --delay 200 Right Right
name=$("$python" "$here/atspi_walk.py" varnok --focused "All bands at" || true)
present=$read_length
read_length=$(sed -n 's/.*: All bands at \([0-9.]*\) ft:.*/\1/p' <<<"$name")
[ -n "$read_length" ] && [ "$read_length" != "$present" ] ||
  fail "Right did not move the planner's cursor: $name"
echo "said: All bands at $read_length ft"
xdotool key Return
xdotool key Escape
sleep 0.5
unsaved=$(cksum <Doublet.dat)
saved() { [ "$(cksum <Doublet.dat)" != "$unsaved" ]; }
xdotool key ctrl+s
wait_until 60 saved || fail "Ctrl+S did not save Doublet.dat"
length=$(awk -F', *' 'NR == 12 { gsub(/ /, "", $2); print $2 }' Doublet.dat)
[ "$length" = "$read_length" ] || fail "the saved length is $length, not the $read_length ft read"
echo "the planner's length $read_length ft used and saved"
