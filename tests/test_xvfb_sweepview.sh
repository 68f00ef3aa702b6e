#!/usr/bin/env bash
# The sweep view of the real program on a real X server: started with three
# bands in its last-state file, the view is opened from the View menu by the
# keyboard (Alt+V, S). A screenshot of the screen must show the three bands'
# curves in their colours; the mouse over band 1's panel fills the readout;
# closing the view by its File menu writes its settings file.
set -euo pipefail
varnok=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
need_tools xdotool import

xvfb_session --dbus-leak
# The view remembers its window in the user's configuration folder: here, one of the test's.
export XDG_CONFIG_HOME="$work/config"
printf '%s\r\n' "Dipole" "$band1" "$band2" "$band3" "$empty" "$empty" "$empty" "$empty" \
  "$empty" "$empty" "$empty" ' 404.9 ,  36 ,  .91 ,  .152 ,  30 ,  1 ,  1 ' >last.dat
start_varnok

# View, Sweep view by its access keys.
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --delay 150 alt+v s
view=$(wait_for_window "^Sweep view") || fail "no sweep view after Alt+V, S"
eval "$(xdotool getwindowgeometry --shell "$view")" # X Y WIDTH HEIGHT
echo "sweep view: window $view at $X,$Y, $WIDTH x $HEIGHT"
((WIDTH >= 600 && HEIGHT >= 400)) || fail "the view is only $WIDTH x $HEIGHT"

# Pixels of a part of the screen: "x y r g b" per pixel.
region() { window_pixels root "$@"; } # left top width height, in screen pixels
# Pixels of the view near each of band 1, 2 and 3's colours (0072b2, d55e00,
# 009e73), and the number of different colours.
colours() {
  region "$X" "$Y" "$WIDTH" "$HEIGHT" | awk '
    function near(r, g, b, R, G, B) { return (r > R ? r - R : R - r) + (g > G ? g - G : G - g) + (b > B ? b - B : B - b) <= 40 }
    { if (near($3, $4, $5, 0, 114, 178)) a++; if (near($3, $4, $5, 213, 94, 0)) b++;
      if (near($3, $4, $5, 0, 158, 115)) c++; seen[$3 "," $4 "," $5] = 1 }
    END { n = 0; for (k in seen) n++; printf "%d %d %d %d\n", a, b, c, n }'
}
drawn() { local a b c n; read -r a b c n <<<"$(colours)"; ((a > 100 && b > 100 && c > 100 && n > 50)); }
wait_until 10 drawn || fail "the view shows no curves of bands 1 to 3 (pixels, colours: $(colours))"
import -window root "$work/screen.png"
echo "band 1, 2, 3 pixels and colours in the view: $(colours)"

# The readout below the charts: dark pixels of its text, before and after
# the mouse rests on band 1's panel (the left third of a row of three).
readout() {
  region "$X" $((Y + HEIGHT - 110)) "$WIDTH" 110 |
    awk '$3 < 100 && $4 < 100 && $5 < 100 { n++ } END { print n + 0 }'
}
before=$(readout)
xdotool mousemove --sync $((X + WIDTH / 5)) $((Y + HEIGHT * 45 / 100))
filled() { (($(readout) > 2 * before + 100)); }
wait_until 10 filled || fail "the readout did not fill: $before then $(readout) dark pixels"
echo "readout text pixels: $before, over band 1: $(readout)"

# File, Close of the view (Ctrl+W) writes where it was and its size.
xdotool windowfocus --sync "$view" 2>/dev/null || true
xdotool key ctrl+w
closed() { ! xdotool search --onlyvisible --name "^Sweep view" >/dev/null 2>&1; }
wait_until 10 closed || fail "the view is still open after Ctrl+W"
settings="$XDG_CONFIG_HOME/varnok/varnok.ini"
wait_until 5 test -s "$settings" || fail "no settings file $settings"
grep -q '^geometry=' "$settings" || fail "no geometry in $settings: $(cat "$settings")"
echo "settings written: $(wc -l <"$settings") lines"
