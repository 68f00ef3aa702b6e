#!/usr/bin/env bash
# What a screen reader sees, through the real accessibility bus (AT-SPI) of a
# session of the test's own: every focusable control of the main window, the
# sweep view, the Tuner window and the length planner has a name; a window
# with a nameless box (a fixture, not the program) fails the same walk; after
# PLOT ALL BANDS and a key on the chart, the point's readout is in the tree.
set -euo pipefail
varnok=$1
here=$(cd "$(dirname "$0")" && pwd)
fixture=$(dirname "$varnok")/tests/atspi_fixture
python=/usr/bin/python3
. "$here/xvfb.sh"
atspi_session "$@"

xvfb_session
start_atspi_bus
export XDG_CONFIG_HOME=$work/config

# The fixture first: the walk must find its nameless box.
"$fixture" >"$work/fixture.txt" 2>&1 &
fixture_pid=$!
started_pids+=("$fixture_pid")
wait_for_window "Fixture with a nameless box" >/dev/null || fail "the fixture did not start"
if "$python" "$here/atspi_walk.py" atspi_fixture "Fixture" >"$work/walk.txt" 2>&1; then
  cat "$work/walk.txt"; fail "the walk did not notice the nameless box"
fi
grep -q "without a name" "$work/walk.txt" || { cat "$work/walk.txt"; fail "the fixture's walk failed otherwise"; }
kill "$fixture_pid"
echo "fixture: the nameless box is found"

# One band in the last state, for the chart to read.
{
  printf '%s\r\n' "Walk" "$band1"
  for _ in $(seq 9); do printf '%s\r\n' "$empty"; done
  printf '%s\r\n' ' 404.9 ,  36 ,  .91 ,  .152 ,  30 ,  1 ,  1 '
} >last.dat
start_varnok
sleep 0.5
xdotool windowfocus --sync "$id" 2>/dev/null || true
# View, Sweep view; Station, Tuner; Station, Feedline length planner.
xdotool key --delay 300 alt+v s
wait_for_window "Sweep view - VARNOK" >/dev/null || fail "no sweep view"
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --delay 300 alt+s t
wait_for_window "Tuner" >/dev/null || fail "no Tuner window"
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --delay 300 alt+s l
wait_for_window "length planner" >/dev/null || fail "no length planner"
"$python" "$here/atspi_walk.py" varnok "VARNOK - Last.dat" "Sweep view" "Tuner" "length planner" ||
  fail "a control without a name"

# Back in the main window: PLOT ALL BANDS, Tab on to the chart, one key.
xdotool windowfocus --sync "$id" 2>/dev/null || true
tab_to "PLOT ALL BANDS" || fail "Tab does not reach PLOT ALL BANDS"
xdotool key space
tab_to "SWR chart" || fail "Tab does not reach the chart"
xdotool key Right
"$python" "$here/atspi_walk.py" varnok --find "SWR chart: Band 1, point 1 of 11: 7 MHz" ||
  fail "the chart's readout is not in the tree"
