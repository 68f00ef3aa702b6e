#!/usr/bin/env bash
# The installed program as the desktop menu starts it (varnok --desktop), with
# an empty home folder. This build is installed with `cmake --install` under a
# scratch prefix. On the offscreen platform the program must make its working
# folder, ~/.local/share/varnok, with copies of the sample band tables and
# create its last-state file there: not in the folder it was started from, not
# in the home folder. Then on an Xvfb of its own, driven by xdotool, with
# $XDG_DATA_HOME set: Help, Basic information must read the help text from the
# installed data folder (the window's caption names the folder its text comes
# from), and File, Exit must write the last-state file into the working folder.
# Last, the installed program and the build, each started from a terminal in
# an empty folder, must show every help text and list the shipped feedlines.
#
# Usage: test_installed.sh <path of the varnok binary> <source folder>
# Exit 77 (skipped) after the offscreen part where Xvfb or xdotool is missing.
set -euo pipefail
varnok=${1:?path of the varnok binary}
src=${2:?source folder}

fail() {
  echo "FAILED: $*"
  [[ -f ${out:-} ]] && cat "$out"
  exit 1
}
# Runs a command every tenth of a second until it succeeds, for at most $1 seconds.
wait_until() {
  local tries=$(($1 * 10)) i
  shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The last-state files in a folder, whatever the case of their names.
last_state() { find "$1" -maxdepth 1 -iname last.dat; }

# The build folder is the nearest one above the program with a CMakeCache.txt.
build=$(cd "$(dirname "$varnok")" && pwd)
while [[ $build != / && ! -f $build/CMakeCache.txt ]]; do build=$(dirname "$build"); done
cmake=$(sed -n 's/^CMAKE_COMMAND:INTERNAL=//p' "$build/CMakeCache.txt")

# Named "work" so that xvfb.sh, once sourced, removes it on exit as well.
work=$(mktemp -d "${TMPDIR:-/tmp}/varnok-installed.XXXXXX")
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# In a build with LeakSanitizer: the D-Bus library that Qt uses on X keeps an
# allocation until the process ends, which is not this program's to free.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

prefix=$work/usr
env -u DESTDIR "${cmake:-cmake}" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
installed=$(realpath "$prefix/share/varnok")
[[ -x $prefix/bin/varnok && -f $installed/Helpplot.txt ]] ||
  fail "the installation has no bin/varnok or share/varnok/Helpplot.txt"

# Without a display, the installed program answers --help and --version and
# says in one line what is missing, in words for an installed program: the
# desktop's menu, not the repository's ./run.sh. Its manual page is installed.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=)
usage=$("${nodisplay[@]}" "$prefix/bin/varnok" --help)
grep -qF "Usage: varnok" <<<"$usage" ||
  fail "the installed varnok --help does not print its usage"
version=$("${nodisplay[@]}" "$prefix/bin/varnok" --version)
grep -qx "VARNOK [0-9.]*" <<<"$version" ||
  fail "the installed varnok --version does not print its version"
msg=$("${nodisplay[@]}" "$prefix/bin/varnok" 2>&1) && fail "varnok without a display ended with 0"
[[ $(wc -l <<<"$msg") -eq 1 && $msg == *"desktop's menu"* && $msg != *run.sh* ]] ||
  fail "the installed program without a display says: $msg"
page=$(zcat "$prefix/share/man/man1/varnok.1.gz" 2>/dev/null || true)
grep -q '^\.TH VARNOK 1' <<<"$page" ||
  fail "no manual page share/man/man1/varnok.1.gz"
echo "installed: --help, --version, no display: $msg; manual page installed"

samples=()
for f in "$src"/data/*; do
  [[ ${f,,} == *.dat ]] && samples+=("$(basename "$f")")
done
((${#samples[@]})) || fail "no sample band tables in $src/data"

# The working folder as the first start leaves it: the sample band tables, the
# same bytes as installed, and the last-state file; no help text, which is
# read from the installed folder.
check_working_folder() { # folder, expected size of the last-state file ("empty" or "written")
  local folder=$1 f names expected
  [[ -d $folder ]] || fail "no working folder $folder"
  for f in "${samples[@]}"; do
    cmp -s "$folder/$f" "$installed/$f" || fail "$folder/$f is not a copy of the installed $f"
  done
  names=$(find "$folder" -mindepth 1 -maxdepth 1 ! -iname last.dat -printf '%f\n' | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "${samples[@]}" | sort | tr '\n' ' ')
  [[ $names == "$expected" ]] || fail "$folder holds $names, not $expected and last.dat"
  mapfile -t last < <(last_state "$folder")
  ((${#last[@]} == 1)) || fail "last-state files in $folder: ${last[*]}"
  if [[ $2 == empty ]]; then
    [[ ! -s ${last[0]} ]] || fail "${last[0]} is not empty after the first start"
  else
    [[ -s ${last[0]} ]] || fail "${last[0]} is empty after File, Exit"
  fi
}
# Nothing of the program in the home folder (beside its data folder) or in the
# folder it was started from.
check_nothing_elsewhere() { # home, start folder
  [[ -z $(last_state "$1") ]] || fail "a last-state file in the home folder"
  [[ -z $(ls -A "$2") ]] || fail "files in the folder it was started from: $(ls -A "$2")"
}

# Offscreen, the data folder in the home folder by default.
home=$work/home
mkdir -p "$home" "$work/start"
out=$work/offscreen.txt
(cd "$work/start" && exec env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/varnok" --desktop) >"$out" 2>&1 &
pid=$!
folder=$home/.local/share/varnok
# Started: a last-state file is made, wherever it is.
started() {
  [[ -n $(last_state "$folder" 2>/dev/null)$(last_state "$home")$(last_state "$work/start") ]] ||
    ! kill -0 "$pid" 2>/dev/null
}
wait_until 60 started || fail "no last-state file within 60 s"
kill -0 "$pid" 2>/dev/null || fail "varnok --desktop ended at start"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
check_working_folder "$folder" empty
check_nothing_elsewhere "$home" "$work/start"
echo "offscreen: $folder made with ${samples[*]} and an empty last.dat; nothing in the home or start folder"

# On a real X server, the data folder in $XDG_DATA_HOME.
. "$(dirname "$0")/xvfb.sh"
command -v xdotool >/dev/null || {
  echo "SKIP: xdotool is not installed; the help text and Exit were not checked"
  exit 77
}
start_xvfb
home=$work/home2
mkdir -p "$home" "$work/start2" "$work/xdg"
out=$work/x.txt
cd "$work/start2"
HOME=$home XDG_DATA_HOME=$work/xdg "$prefix/bin/varnok" --desktop >"$out" 2>&1 &
pid=$!
started_pids+=("$pid")
id=$(wait_for_window "VARNOK - Last.dat") || fail "no VARNOK window"
folder=$(realpath "$work/xdg/varnok")
check_working_folder "$folder" empty

# Help, Basic information by the keyboard, through the access keys.
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --delay 100 alt+h b
regex() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }
wait_for_window "^Help  $(regex "$installed")\$" >/dev/null ||
  fail "no help window reading from $installed; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
echo "Help, Basic information: the text of $installed"

# File, Exit, through the access keys.
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key --delay 100 alt+f x
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_until 10 ended || fail "VARNOK still runs after File, Exit"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "VARNOK ended with status $status"
check_working_folder "$folder" written
check_nothing_elsewhere "$home" "$work/start2"
[[ -z $(find "$home" -iname last.dat) ]] || fail "a last-state file below the home folder"
echo "File, Exit: the last-state file written in $folder"

# Started from a terminal in an empty folder, the installed program and the
# build (which was never installed) both have the shipped texts: every help
# window shows a text and names where it comes from, and the cable chooser
# lists the shipped lines, so that Use fills in the first of them, which File,
# Exit then writes into the last-state file. That line's ZR and VF come from
# data/Feedlines.txt, read here with awk.
read -r first_z0 first_vf < <(awk -F'|' '
  !/^[ \t]*#/ && $2 ~ /^[ \t]*coax[ \t]*$/ { gsub(/[ \t]/, "", $3); gsub(/[ \t]/, "", $4); print $3, $4; exit }
' "$src/data/Feedlines.txt")
[[ -n $first_vf ]] || fail "no coax line in $src/data/Feedlines.txt"
shipped_texts_from_an_empty_folder() { # program, what the captions name, label
  local program=$1 where=$2 label=$3 start=$work/empty-$3 caption line
  mkdir -p "$start" "$work/home-$3"
  out=$work/$3.txt
  (cd "$start" && exec env -u XDG_DATA_HOME HOME="$work/home-$3" "$program") >"$out" 2>&1 &
  pid=$!
  started_pids+=("$pid")
  id=$(wait_for_window "VARNOK - Last.dat") || fail "$label: no VARNOK window"
  for caption in "b:Help" "alt+e a:Coax" "alt+e p:Parallel"; do
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    if [[ ${caption%%:*} == b ]]; then xdotool key --delay 100 alt+h b; else
      xdotool key --delay 100 ${caption%%:*}; fi
    wait_for_window "^${caption#*:}  $(regex "$where")\$" >/dev/null ||
      fail "$label: no ${caption#*:} window reading from $where; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
  done
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --delay 100 alt+e c
  chooser=$(wait_for_window "^Choose feedline\$") || fail "$label: no cable chooser"
  xdotool windowfocus --sync "$chooser" 2>/dev/null || true
  xdotool key --delay 200 Return Escape
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --delay 100 alt+f x
  wait_until 10 ended || fail "$label: VARNOK still runs after File, Exit"
  wait "$pid" || fail "$label: VARNOK ended with an error"
  pid=
  # The feedline row of the last-state file: ZR, LENGTH, VF, ...
  line=$(last_state "$start" | xargs -r tail -n 1 | tr -d '\r')
  awk -F, -v z0="$first_z0" -v vf="$first_vf" '{ exit !($1 + 0 == z0 + 0 && $3 + 0 == vf + 0) }' \
    <<<"$line" || fail "$label: the feedline in last.dat is \"$line\", not ZR $first_z0 and VF $first_vf"
  echo "$label, from an empty folder: help texts $where; chooser's first line ZR $first_z0, VF $first_vf"
}
shipped_texts_from_an_empty_folder "$prefix/bin/varnok" "$installed" installed
shipped_texts_from_an_empty_folder "$varnok" "built into VARNOK" build
echo "PASS: the installed program works in its own folder and reads the installed help texts;"
echo "      the installed program and the build find the shipped texts wherever they start"
