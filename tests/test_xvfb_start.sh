#!/usr/bin/env bash
# The real program under a real X server: started in an empty folder, its
# window appears with its title and an empty last.dat is created.
set -euo pipefail
varnok=$1
. "$(dirname "$0")/xvfb.sh"
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }

xvfb_session
start_varnok
[ -f last.dat ] || { echo "last.dat was not created"; exit 1; }
[ ! -s last.dat ] || { echo "last.dat is not empty"; exit 1; }
echo "window $id, empty last.dat created: ok"

# Qt's -display names the X server where DISPLAY names none, as --help says.
kill "${started_pids[-1]}"
wait "${started_pids[-1]}" 2>/dev/null || true
second=$work/second
mkdir "$second"
(cd "$second" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$varnok" \
  -display "$DISPLAY" >"$work/out.txt" 2>&1) &
started_pids+=($!)
id=$(wait_for_window "VARNOK - Last.dat") || fail "no window with -display $DISPLAY"
echo "window $id with -display $DISPLAY and no DISPLAY: ok"

# Without any display the program says so in one line, suggesting the start
# in its working folder (run.sh), not one that leaves files where it stands.
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$varnok" 2>&1 || true)
[ "$(printf '%s\n' "$msg" | wc -l)" -eq 1 ] && grep -qF "xvfb-run -a ./run.sh" <<<"$msg" ||
  { echo "unexpected: $msg"; exit 1; }
echo "no display: $msg"
