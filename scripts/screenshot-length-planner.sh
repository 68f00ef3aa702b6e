#!/usr/bin/env bash
# Takes the README's picture of the feedline length planner: the real program
# on an Xvfb of its own with the sample doublet's band table and line, the
# planner opened from the Station menu, its scan finished and the mouse on the
# 17 m band's row, so that the readout shows that band's figures there.
#   scripts/screenshot-length-planner.sh [varnok binary] [output png]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
varnok=$(realpath "${1:-$top/build/varnok}")
out=$(realpath -m "${2:-$top/docs/length-planner.png}")
. "$top/tests/xvfb.sh"
xvfb_screen=1400x1000x24 # room for the planner at its default size
start_with_doublet
xdotool key --delay 150 alt+s l
view=$(wait_for_window "^Feedline length planner") || { echo "no planner"; exit 1; }
# The scan runs beside the window; a debug build takes a few seconds.
sleep 8
eval "$(xdotool getwindowgeometry --shell "$view")"
# Band 6 (17 m) is the seventh of eleven rows; 190 ft lies a little right of the middle.
xdotool mousemove --sync $((X + WIDTH * 64 / 100)) $((Y + HEIGHT * 42 / 100))
sleep 1
mkdir -p "$(dirname "$out")"
import -window "$view" "$out"
echo "wrote $out"
