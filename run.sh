#!/usr/bin/env bash
# Builds VARNOK and starts it in its working folder, run/, which holds copies
# of the sample band tables (made from data/ on first run, yours to change).
# The help texts and the feedline table are built into the program, so that
# it always shows those of data/ as built.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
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
exec "$top/build/varnok"
