#!/bin/bash
# varnok --csv and --plan without a display: the sweep view's CSV and the
# length planner's CSV of a sample band table, with and without a station
# file; exit status 0 and nothing on standard error when written, non-zero
# with one line saying why otherwise; the user's settings and working folder
# as they were.
set -u
program=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
cp "$source/data/Doublet.dat" bands.dat
fail() { echo "FAIL: $*"; exit 1; }

"$program" --csv sweep.csv bands.dat 2>err.txt || fail "--csv exit $?: $(cat err.txt)"
[ ! -s err.txt ] || fail "--csv said: $(cat err.txt)"
head -1 sweep.csv | grep -q '^# VARNOK sweep' || fail "no note line: $(head -1 sweep.csv)"
grep -q '^band,f (MHz),' sweep.csv || fail "no header"
grep -q 'source 50 ohm, 100 W' sweep.csv || fail "no source and power note"
# Ten bands of 201 points, the notes and the header.
rows=$(grep -c '^[0-9]' sweep.csv)
[ "$rows" -eq 2010 ] || fail "$rows rows"

cat > station.json <<'JSON'
{"source_ohms": 75, "power_w": 400, "callsign": "N0CALL",
 "chain": [{"line": "main"}, {"balun": {"ratio": 4}}]}
JSON
"$program" --csv via.csv --station station.json bands.dat 2>err.txt || fail "--station exit $?: $(cat err.txt)"
grep -q 'source 75 ohm, 400 W' via.csv || fail "the station's source and power are not used"
# The chain's figures: named in the notes, each element's loss in its column.
grep -q '^# Feed chain from the antenna: main line .*, 4:1 balun; tuner at the transmitter' via.csv ||
  fail "the chain is not named: $(head -3 via.csv)"
header=$(grep '^band,' via.csv | tr -d '\r')
[[ $header == *',"loss main line (dB)","loss 4:1 balun (dB)"' ]] || fail "no element columns: $header"
# An ideal 4:1 balun: the input R and X a quarter of the line's alone, no
# loss of its own, on every row (the first band's first point checked).
line_row=$(grep -m1 '^1,' sweep.csv)
via_row=$(grep -m1 '^1,' via.csv)
awk -F, -v a="$line_row" -v b="$via_row" 'BEGIN {
  split(a, x, ","); split(b, y, ",")
  # The 50-ohm run against the 75-ohm station: the same line and load, so
  # the input impedance (fields 5 and 6) is the same before the balun.
  if (y[5] == "" || (x[5] / 4 - y[5])^2 > (1e-6 * x[5])^2 || (x[6] / 4 - y[6])^2 > (1e-6 * (x[6] < 0 ? -x[6] : x[6]) + 1e-9)^2) exit 1
}' || fail "the input is not the line's divided by 4: $line_row / $via_row"
[[ $(tr -d '\r' < via.csv | grep -c ',0$') -ge 2010 ]] || fail "the balun's loss is not 0 on every row"

"$program" --plan plan.csv bands.dat 2>err.txt || fail "--plan exit $?: $(cat err.txt)"
[ ! -s err.txt ] || fail "--plan said: $(cat err.txt)"
[ "$(grep -c . plan.csv)" -gt 100 ] || fail "plan.csv is short"

# Refusals: one line on standard error, a non-zero status, no file.
expect_refusal() {
    local what=$1; shift
    "$program" "$@" 2>err.txt && fail "$what: exit 0"
    [ "$(wc -l < err.txt)" -eq 1 ] || fail "$what: not one line: $(cat err.txt)"
    grep -q "$what" err.txt || fail "$what: said $(cat err.txt)"
}
expect_refusal "no band table given" --csv out.csv
expect_refusal "missing.dat was not read" --csv out.csv missing.dat
echo '{"chain": [{"balun": {"ratio": 0}}]}' > bad.json
expect_refusal "chain\[0\].balun.ratio" --csv out.csv --station bad.json bands.dat
[ ! -e out.csv ] || fail "a refused run wrote out.csv"

# Nothing of the user's changed: no settings written, no last.dat made here.
[ -z "$(ls -A "$XDG_CONFIG_HOME" 2>/dev/null)" ] || fail "settings written: $(ls -R "$XDG_CONFIG_HOME")"
[ ! -e last.dat ] || fail "last.dat made in the working folder"
echo "headless CSV and plan written"
