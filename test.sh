#!/usr/bin/env bash
# Builds VARNOK and runs every test through CTest; exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
bash "$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build"
ctest --test-dir "$top/build" --output-on-failure -j2
