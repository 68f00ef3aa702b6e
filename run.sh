#!/usr/bin/env bash
# Builds VARNOK and starts it in its working folder, run/, which holds the
# help texts and sample band tables (copied from data/ on first run).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
bash "$top/scripts/deps.sh" run
cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default --target varnok
mkdir -p "$top/run"
cp -n "$top"/data/* "$top/run/" 2>/dev/null || true
cd "$top/run"
exec "$top/build/varnok"
