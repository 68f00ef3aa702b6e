#!/usr/bin/env bash
# Installs, with apt-get, whatever of VARNOK's build and test tools is missing.
# Quick when everything is there already.
set -euo pipefail
packages=(
  cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev fonts-liberation # build and run
  xvfb xauth xdotool x11-utils imagemagick                        # real-display tests
  librsvg2-bin                                                    # SVG exports rendered in tests
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils # real-printer test
  clang-14 libclang-rt-14-dev                                     # fuzzing
)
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
