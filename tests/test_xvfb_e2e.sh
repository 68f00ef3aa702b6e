#!/usr/bin/env bash
# The real program on a real X server, driven by real input events: started
# in an empty folder with a last-state file of three bands, it plots all
# bands, reads out a point of a curve clicked with the mouse, takes a new
# description typed on the keyboard, and ends through File, Exit chosen with
# the keyboard. The last-state file it leaves must hold exactly the bytes
# expected. What the screen shows is judged from screenshots of the window.
set -euo pipefail
varnok=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
need_tools xdotool import

data_file() { # line 1, line 12
  printf '%s\r\n' "$1" "$band1" "$band2" "$band3" "$empty" "$empty" "$empty" "$empty" \
    "$empty" "$empty" "$empty" "$2"
}

xvfb_session --dbus-leak
data_file "Dipole" ' 404.9 ,  36 ,  .91 ,  .152 ,  30 ,  1 ,  1 ' >last.dat
start_varnok

region() { window_pixels "$id" "$@"; } # left top width height, in window pixels
wait_until 10 find_origin || fail "no chart on the screen"
((ox >= 0 && ox < 30 && oy >= 0 && oy < 100)) || fail "client area at $ox,$oy?"
echo "client area at $ox,$oy of window $id"

click() { # x y in client pixels
  xdotool mousemove --window "$id" --sync $((ox + $1)) $((oy + $2)) click 1
}

# Coloured (not grey) pixels of the chart in each tenth, away from its edges:
# curve pixels, since the grid is black and the chart white.
curves() {
  region $((ox + 64)) $((oy + 40)) 569 249 | awk '
    $3 != $4 || $4 != $5 { k = int($1 / 56.8); if ($1 - 56.8 * k > 2 && 56.8 * (k + 1) - $1 > 2) n[k + 1]++ }
    END { for (k = 1; k <= 10; k++) printf "%d%s", n[k], k < 10 ? " " : "\n" }'
}

# Dark (text) pixels inside the read-out boxes FRQ1, SWRIN, VOLT and LDRF.
readout() {
  local box x y w h n out=""
  for box in "267 376 41 19" "323 376 33 19" "448 376 33 19" "569 448 33 13"; do
    read -r x y w h <<<"$box"
    n=$(region $((ox + x + 2)) $((oy + y + 2)) $((w - 4)) $((h - 4)) |
      awk '$3 < 128 && $4 < 128 && $5 < 128 { n++ } END { print n + 0 }')
    out+="$n "
  done
  echo "${out% }"
}

[ "$(curves)" = "0 0 0 0 0 0 0 0 0 0" ] || fail "curves before plotting: $(curves)"
[ "$(readout)" = "0 0 0 0" ] || fail "read-out before the click: $(readout)"

# "PLOT ALL BANDS" (Command3, 0, 7080, 1935 x 255): curves in the first three
# tenths of the chart, side by side, and nowhere else.
click 64 480
plotted() { local a b c rest; read -r a b c rest <<<"$(curves)"; ((a > 5 && b > 5 && c > 5)); }
wait_until 10 plotted || fail "no curves after PLOT ALL BANDS: $(curves)"
[ "$(curves | cut -d' ' -f4-)" = "0 0 0 0 0 0 0" ] || fail "curves beyond band 3: $(curves)"
echo "curves per tenth: $(curves)"

# A click on band 2's curve halfway along (chart x 1.5) reads its point out.
column=$(awk 'BEGIN { printf "%d", 1.5 * 56.8 + 0.5 }')
y=$(region $((ox + 64 + column)) $((oy + 40)) 1 249 |
  awk '($3 != $4 || $4 != $5) && !n++ { print $2 }')
[ -n "$y" ] || fail "no curve at chart x 1.5"
click $((64 + column)) $((40 + y))
filled() { local n; for n in $(readout); do ((n > 0)) || return 1; done; }
wait_until 10 filled || fail "read-out boxes still empty: $(readout)"
echo "read-out text pixels (FRQ1 SWRIN VOLT LDRF): $(readout)"

# A new description, typed into DESC (3360, 120, 4335 x 285).
click 368 17
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "Loop at 40 m"

# File, Exit by the keyboard: Alt to the menu bar, Enter opens File, Exit is
# its sixth entry.
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --delay 100 alt Return Down Down Down Down Down Return
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_until 10 ended || fail "VARNOK still runs after File, Exit"
status=0
wait "$pid" || status=$?
((status == 0)) || fail "VARNOK ended with status $status"

# One last-state file, whatever the case of its name, holding the typed
# description, the bands as numbers and the boxes' texts, band 2 clicked last.
mapfile -t last < <(find . -maxdepth 1 -iname last.dat)
((${#last[@]} == 1)) || fail "last-state files: ${last[*]}"
data_file "Loop at 40 m" "404.9, 36, 0.91, 0.152, 30, 1, 2" >expected
cmp -s "${last[0]}" expected || {
  echo "expected:"; od -c expected; echo "written:"; od -c "${last[0]}"; fail "${last[0]} differs"
}
leftover=$(find . -maxdepth 1 -name '.*' ! -name . | wc -l)
((leftover == 0)) || fail "temporary files left: $(ls -A)"
echo "${last[0]}: the expected $(wc -c <"${last[0]}") bytes"
