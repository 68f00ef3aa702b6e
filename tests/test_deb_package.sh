#!/usr/bin/env bash
# Builds the Debian package from this build folder with CPack, into a scratch
# folder, and checks what it holds and declares: the program in /usr/bin, every
# file of data/ in /usr/share/varnok, the menu entry, the metainfo and the
# icons under their id, the manual page, the machine-readable copyright file
# (GPL-3.0-or-later) and the changelog in /usr/share/doc/varnok, nothing
# outside /usr; section hamradio, the project's version with the changelog's
# Debian revision, and dependencies found from the libraries the program
# links. Where lintian is installed, it must report no error on the package
# and no warning but those the README keeps on purpose.
#
# Usage: test_deb_package.sh <path of the varnok binary> <source folder>
# Exit 77 (skipped) where dpkg-shlibdeps or file, which CPack needs for the
# dependencies, is not installed.
set -euo pipefail
varnok=${1:?path of the varnok binary}
src=${2:?source folder}
id=org.varnok.Varnok
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

for tool in dpkg-shlibdeps file; do
  command -v $tool >/dev/null || {
    echo "SKIP: $tool is not installed (scripts/deps.sh deb)"
    exit 77
  }
done

# The build folder is the nearest one above the program with a CMakeCache.txt.
build=$(cd "$(dirname "$varnok")" && pwd)
while [[ $build != / && ! -f $build/CMakeCache.txt ]]; do build=$(dirname "$build"); done
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[[ -f $build/CPackConfig.cmake ]] || {
  echo "FAILED: no CPackConfig.cmake in $build"
  exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnok-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$(cache CMAKE_CPACK_COMMAND)" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" \
  >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  echo "FAILED: cpack could not build the package"
  exit 1
}
debs=("$scratch"/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || {
  ls "$scratch"
  echo "FAILED: cpack made not one .deb"
  exit 1
}
deb=${debs[0]}
echo "built $(basename "$deb")"

# Contents: path and mode of each file.
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
has() { # mode pattern, path
  grep -qE "^$1 \./$2\$" <<<"$contents" || fail "the package has no $2 (mode $1)"
}
has '-rwxr-xr-x' usr/bin/varnok
for f in "$src"/data/*; do
  has '-rw-r--r--' "usr/share/varnok/$(basename "$f")"
done
has '-rw-r--r--' usr/share/applications/$id.desktop
has '-rw-r--r--' usr/share/metainfo/$id.metainfo.xml
has '-rw-r--r--' usr/share/icons/hicolor/scalable/apps/$id.svg
for size in 16 32 48 64 128 256; do
  has '-rw-r--r--' "usr/share/icons/hicolor/${size}x$size/apps/$id.png"
done
has '-rw-r--r--' usr/share/man/man1/varnok.1.gz
has '-rw-r--r--' usr/share/doc/varnok/copyright
has '-rw-r--r--' usr/share/doc/varnok/changelog.Debian.gz
packaged() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$1"; }
copyright=$(packaged usr/share/doc/varnok/copyright)
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  <<<"$copyright" || fail "the copyright file is not in the machine-readable format"
grep -qx "License: GPL-3.0-or-later" <<<"$copyright" ||
  fail "the copyright file names no GPL-3.0-or-later licence"
grep -qF "/usr/share/common-licenses/GPL-3" <<<"$copyright" ||
  fail "the copyright file does not point to /usr/share/common-licenses/GPL-3"
grep -qF "<project_license>GPL-3.0-or-later</project_license>" \
  <<<"$(packaged usr/share/metainfo/$id.metainfo.xml)" || fail "the metainfo's licence is not GPL-3.0-or-later"
cmp -s "$src/LICENSE" /usr/share/common-licenses/GPL-3 2>/dev/null ||
  [[ ! -f /usr/share/common-licenses/GPL-3 ]] || fail "LICENSE is not the text of the GPL version 3"
changelog_version=$(packaged usr/share/doc/varnok/changelog.Debian.gz | gzip -dc | sed -n '1s/^varnok (\([^)]*\)).*/\1/p')
outside=$(awk '{print $2}' <<<"$contents" | grep -vE '^\./(usr/)?$' | grep -vE '^\./usr/(bin|share)/' || true)
[[ -z $outside ]] || fail "the package holds files outside /usr/bin and /usr/share: $outside"

# The program that the packaged menu entry starts is packaged.
exec_line=$(dpkg-deb --fsys-tarfile "$deb" |
  tar -xO ./usr/share/applications/$id.desktop | sed -n 's/^Exec=//p')
grep -qE "^-rwx.* \./usr/bin/${exec_line%% *}\$" <<<"$contents" ||
  fail "the menu entry starts '${exec_line%% *}', which is not in /usr/bin"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == varnok ]] || fail "Package: $(field Package)"
[[ $(field Section) == hamradio ]] || fail "Section: $(field Section)"
[[ $(field Version) == "$(cache CMAKE_PROJECT_VERSION)"-[0-9]* ]] ||
  fail "Version: $(field Version), the project's is $(cache CMAKE_PROJECT_VERSION)"
[[ $(field Version) == "$changelog_version" ]] ||
  fail "Version: $(field Version), the changelog's newest entry is $changelog_version"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
  fail "Architecture: $(field Architecture)"
depends=$(field Depends)
names=$(sed 's/([^)]*)//g; s/ //g' <<<"$depends" | tr ',|' '\n')
for need in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-liberation; do
  grep -qxF "$need" <<<"$names" || fail "Depends lacks $need: $depends"
done
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Description | wc -l) -ge 3 ]] || fail "no long description: $(field Description)"

# The long description names what the program does now.
description=$(field Description)
for words in "sweep view" "cable chooser" "measured"; do
  grep -qi "$words" <<<"$description" || fail "the long description does not name the $words"
done

# lintian: no errors, and no warnings but those the README lists as kept on
# purpose (the "- `tag`" lines after "...kept on purpose:").
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 || true
  cat "$scratch/lintian.txt"
  errors=$(grep -c '^E: ' "$scratch/lintian.txt" || true)
  ((errors == 0)) || fail "lintian reports $errors errors"
  kept=$(awk '/kept on purpose:$/ { on = 1; next }
              on && /^- `/ { match($0, /`[^`]*`/); print substr($0, RSTART + 1, RLENGTH - 2); seen = 1; next }
              on && seen && /^$/ { exit }' "$src/README.md")
  [[ -n $kept ]] || fail "the README lists no lintian warning kept on purpose"
  warnings=0
  while read -r tag; do
    [[ -n $tag ]] || continue
    warnings=$((warnings + 1))
    grep -qxF "$tag" <<<"$kept" || fail "lintian warns $tag, which the README does not keep"
  done < <(awk '/^W: / { print $3 }' "$scratch/lintian.txt")
  echo "lintian: $errors errors, $warnings warnings (kept on purpose: $(echo $kept))"
else
  echo "lintian is not installed (scripts/deps.sh test): the package was not linted"
  ((failed == 0)) && echo "SKIP: contents and control fields as expected, not linted"
  ((failed == 0)) && exit 77
fi

((failed == 0)) && echo "PASS: contents and control fields as expected"
exit $failed
