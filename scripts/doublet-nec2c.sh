#!/usr/bin/env bash
# Computes the sample band table data/Doublet.dat with nec2c: the feed-point
# impedance of the doublet its description names at both ends of each of its
# ten bands. The bands' frequencies and the feedline line (line 12) are kept
# from the file as it stands; only the description and the impedances change.
#
# The model: a straight horizontal wire 135 ft (41.148 m) long, fed in the
# middle, 12 m above average ground (relative permittivity 13, conductivity
# 0.005 S/m, the Sommerfeld/Norton ground of GN 2), 2 mm diameter copper
# (5.8e7 S/m, LD 5), 81 segments of 0.508 m (under a nineteenth of a wave at
# 29.7 MHz) with the source on the middle one. Near the wire's parallel
# resonances (thousands of ohms) the figures depend on the source segment's
# length by some ten per cent, as every thin-wire model's do; away from them
# they agree with 161 segments to about one per cent.
#   scripts/doublet-nec2c.sh [data file, default data/Doublet.dat]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
file=$(realpath "${1:-$top/data/Doublet.dat}")
command -v nec2c >/dev/null || { echo "needs nec2c (apt-get install nec2c)" >&2; exit 1; }

length_m=41.148   # 135 ft
height_m=12
radius_m=0.001    # 2 mm diameter
segments=81
description="Example: 135 ft (41.1 m) doublet 12 m high over average ground (13, 5 mS/m), 2 mm copper wire, nec2c; 100 ft of #18 solid window line"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The ten bands' start and end frequencies, and the feedline line, as they are.
tr -d '\r' <"$file" >"$work/old.txt"
[ "$(wc -l <"$work/old.txt")" -eq 12 ] || { echo "$file: not twelve lines" >&2; exit 1; }
sed -n '2,11p' "$work/old.txt" | awk -F',' '{ gsub(/ /, "", $1); gsub(/ /, "", $4); print $1, $4 }' >"$work/bands.txt"
feed=$(sed -n '12p' "$work/old.txt")

# The deck: one frequency card and one execution per frequency (a frequency
# card replaces the one before it).
half=$(awk -v l="$length_m" 'BEGIN { printf "%.4f", l / 2 }')
middle=$(( (segments + 1) / 2 ))
{
    echo "CM 135 ft centre-fed doublet, ${height_m} m over average ground, 2 mm copper"
    echo "CE"
    echo "GW 1 $segments -$half 0 $height_m $half 0 $height_m $radius_m"
    echo "GE 1"
    echo "LD 5 1 0 0 5.8E7"
    echo "GN 2 0 0 0 13 .005"
    echo "EX 0 1 $middle 0 1 0"
    while read -r start end; do
        echo "FR 0 1 0 0 $start 0"
        echo "XQ"
        echo "FR 0 1 0 0 $end 0"
        echo "XQ"
    done <"$work/bands.txt"
    echo "EN"
} >"$work/doublet.nec"
(cd "$work" && nec2c -i doublet.nec -o doublet.out)

# The impedance column of each "ANTENNA INPUT PARAMETERS" table, in the order
# the frequencies were run, to whole ohms.
awk '/ANTENNA INPUT PARAMETERS/ { getline; getline; getline;
                                  printf "%.0f %.0f\n", $7, $8 }' "$work/doublet.out" |
    sed 's/-0\b/0/g' >"$work/z.txt"
[ "$(wc -l <"$work/z.txt")" -eq 20 ] || { echo "nec2c gave $(wc -l <"$work/z.txt") of 20 impedances" >&2; exit 1; }

{
    printf '%s\r\n' "$description"
    paste -d' ' "$work/bands.txt" - - <"$work/z.txt" |
        awk '{ printf "%s , %s, %s, %s, %s, %s\r\n", $1, $3, $4, $2, $5, $6 }'
    printf '%s\r\n' "$feed"
} >"$work/new.dat"
mv "$work/new.dat" "$file"
echo "wrote $file"
