#!/usr/bin/env bash
# The menu entry and the AppStream metainfo pass Debian's validators
# (desktop-file-validate, appstreamcli validate, warnings count as failures),
# the metainfo has a content rating and a screenshot, and the files agree with
# each other and with the build: one id for the menu entry, the metainfo and
# the icon, every icon size present at its size, the menu entry starting the
# program that is built, the metainfo's newest release being the project's
# version.
#
# Usage: test_desktop_files.sh <path of the varnok binary> <source folder>
set -euo pipefail
varnok=${1:?path of the varnok binary}
src=${2:?source folder}
dist=$src/dist
id=org.varnok.Varnok
desktop=$dist/$id.desktop
metainfo=$dist/$id.metainfo.xml
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

for tool in desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null || {
    echo "SKIP: $tool is not installed (scripts/deps.sh test)"
    exit 77
  }
done

# desktop-file-validate exits 0 on warnings; its hints are advice only.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
grep -E ': (error|warning):' <<<"$out" && fail "desktop-file-validate reports the lines above"
echo "desktop-file-validate: ok"

# appstreamcli fails on errors and warnings; pedantic remarks are not shown.
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
  fail "appstreamcli validate: $out"
echo "appstreamcli validate: ok"

key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[[ $(key Icon) == "$id" ]] || fail "the menu entry's icon is '$(key Icon)', not $id"
exec_line=$(key Exec)
[[ ${exec_line%% *} == "$(basename "$varnok")" ]] ||
  fail "the menu entry starts '${exec_line%% *}', not the program $(basename "$varnok")"
[[ $(key TryExec) == "$(basename "$varnok")" ]] || fail "TryExec is '$(key TryExec)'"

grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<binary>$(basename "$varnok")</binary>" "$metainfo" ||
  fail "the metainfo does not name the program $(basename "$varnok")"
# Software centres list an application without these, but mark it down.
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the metainfo has no OARS content rating"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"

# The newest release, first in the list, is the version being built.
release=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -n 1 | sed 's/.*version="//; s/"$//')
# The build folder is the nearest one above the program with a CMakeCache.txt.
build=$(cd "$(dirname "$varnok")" && pwd)
while [[ $build != / && ! -f $build/CMakeCache.txt ]]; do build=$(dirname "$build"); done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null)
[[ -n $version ]] || fail "no project version in a CMakeCache.txt above $varnok"
[[ $release == "$version" ]] || fail "the newest release in the metainfo is '$release', the project's version $version"

[[ -f $dist/icons/$id.svg ]] || fail "no scalable icon $id.svg"
# A PNG's width and height are the big-endian 32-bit numbers at bytes 16 and 20.
for size in 16 32 48 64 128 256; do
  png=$dist/icons/$size/$id.png
  if [[ ! -f $png ]]; then
    fail "no ${size}x$size icon"
    continue
  fi
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "$w $h" == "$size $size" ]] || fail "$size/$id.png is ${w}x$h"
done

((failed == 0)) && echo "PASS: menu entry, metainfo and icons agree"
exit $failed
