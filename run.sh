#!/usr/bin/env bash
# Builds VARNOK and starts it in its working folder, run/, which holds copies
# of the sample band tables (made from data/ on first run, yours to change).
# The help texts and the feedline table are built into the program, so that
# it always shows those of data/ as built.
#
# Arguments go to the program (Qt's -platform and -display among them).
# Without a display it says so at once, before installing or building.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)

# Whether the window has somewhere to go, as the program itself judges it:
# Qt's -platform or -display, QT_QPA_PLATFORM other than xcb, WAYLAND_DISPLAY,
# or a DISPLAY whose local socket is there.
display_reachable() {
  local platform=${QT_QPA_PLATFORM:-} display=${DISPLAY:-} arg previous=""
  for arg in "$@"; do
    case $previous in -platform | --platform) platform=$arg ;; -display | --display) display=$arg ;; esac
    previous=$arg
  done
  [[ -n $platform && $platform != xcb* ]] && return 0
  [[ -n ${WAYLAND_DISPLAY:-} ]] && return 0
  [[ -n $display ]] || return 1
  [[ $display == :* ]] || return 0
  display=${display#:}
  [[ -e /tmp/.X11-unix/X${display%%.*} ]]
}
if ! display_reachable "$@"; then
  echo "run.sh: no display to show VARNOK's window on (DISPLAY and WAYLAND_DISPLAY name none" \
    "that is there): run it in a desktop session, or on a machine without one under a" \
    "virtual display: apt-get install xvfb, then xvfb-run -a ./run.sh" >&2
  exit 1
fi

bash "$top/scripts/deps.sh" run
# As many compile jobs as the machine has cores (Ninja would start two more),
# unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target varnok
mkdir -p "$top/run"
cp -n "$top"/data/*.dat "$top/run/" 2>/dev/null || true
cd "$top/run"
exec "$top/build/varnok" "$@"
