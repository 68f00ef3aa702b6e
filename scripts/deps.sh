#!/usr/bin/env bash
# Installs, with apt-get and without recommended packages, whatever of
# VARNOK's tools one use needs and is missing. Quick when everything is there.
#
#   scripts/deps.sh run    build and start the program (./run.sh, bench/run.sh)
#   scripts/deps.sh deb    that, and what building its Debian package takes
#   scripts/deps.sh test   that, and the tools of the tests (./test.sh)
#   scripts/deps.sh --list MODE   prints the packages of MODE, installs nothing
set -euo pipefail

# Building and running: Qt's development package brings the compiler-facing
# parts of Qt (and the OpenGL headers its CMake files ask for); Qt SVG is for
# the sweep view's SVG pictures; Qt Serial Port talks to a NanoVNA or a
# RigExpert AA analyser on its USB serial port (File, Read from analyser in
# the sweep view, and varnok --read-analyser); Liberation Sans stands in for
# Arial, the face the windows are laid out for; nec2c runs the NEC-2 models
# of modelled antennas (and its test, in the test set, which holds the run set).
run=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev qt6-serialport-dev fonts-liberation nec2c)
# CPack's Debian generator: dpkg-shlibdeps (dpkg-dev) turns the libraries the
# program links into package dependencies, and needs file to find them.
deb=(dpkg-dev file)
test=(
  xvfb xauth xdotool x11-utils imagemagick                        # real-display tests
  librsvg2-bin                                                    # SVG exports rendered in tests
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils # real-printer test
  clang-14 libclang-rt-14-dev                                     # fuzzing
  desktop-file-utils appstream                                    # menu entry, metainfo
  lintian groff-base                                              # the package's checks, the manual page
  locales                                                         # number tests under a German locale
  at-spi2-core dbus-daemon python3-pyatspi                        # what a screen reader sees (AT-SPI)
)

list=0
if [[ ${1:-} == --list ]]; then
  list=1
  shift
fi
mode=${1:-}
case $mode in
  run) packages=("${run[@]}") ;;
  deb) packages=("${run[@]}" "${deb[@]}") ;;
  test) packages=("${run[@]}" "${deb[@]}" "${test[@]}") ;;
  *)
    echo "usage: $0 [--list] run|deb|test" >&2
    exit 2
    ;;
esac
if ((list)); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The number tests also run under a German locale (decimal comma), which the
# locales package only builds when /etc/locale.gen names it.
if [[ $mode == test ]] && ! locale -a 2>/dev/null | grep -qixE 'de_DE\.utf-?8'; then
  echo "Generating the locale de_DE.UTF-8"
  if grep -qE '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  fi
  locale-gen >/dev/null
fi
