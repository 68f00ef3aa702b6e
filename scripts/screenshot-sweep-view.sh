#!/usr/bin/env bash
# Takes the README's picture of the sweep view: the real program on an Xvfb of
# its own with the sample doublet's band table, the view opened from the View
# menu and the mouse on band 10's panel, so that the readout shows a point.
#   scripts/screenshot-sweep-view.sh [varnok binary] [output png]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
varnok=$(realpath "${1:-$top/build/varnok}")
out=$(realpath -m "${2:-$top/docs/sweep-view.png}")
. "$top/tests/xvfb.sh"
xvfb_screen=1400x1000x24 # room for the view at its default size
start_with_doublet
xdotool key --delay 150 alt+v s
view=$(wait_for_window "^Sweep view") || { echo "no sweep view"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$view")"
# Band 10 is the last panel of the second row; its dip lies near the middle.
xdotool mousemove --sync $((X + WIDTH * 89 / 100)) $((Y + HEIGHT * 70 / 100))
sleep 1
mkdir -p "$(dirname "$out")"
import -window "$view" "$out"
echo "wrote $out"
