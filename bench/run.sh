#!/usr/bin/env bash
# Builds VARNOK's benchmarks in a Release build folder (build-bench, the CMake
# preset "bench") and runs them, printing a table of ratios against baselines
# measured in the same run, with their goals. The figures are information, not
# a pass or a fail: the exit status is non-zero only when the benchmarks could
# not be built or run.
#   bench/run.sh            offscreen platform, the full run (about half a minute)
#   bench/run.sh --quick    fewer repetitions
#   bench/run.sh --xvfb     on a virtual X server (Xvfb) through the xcb platform
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-bench
xvfb=0
args=()
for a in "$@"; do
  case $a in
    --xvfb) xvfb=1 ;;
    --quick) args+=("$a") ;;
    *) echo "usage: $0 [--quick] [--xvfb]" >&2; exit 2 ;;
  esac
done

# Xvfb comes with the test tools.
deps=run
((xvfb)) && deps="test"
bash "$top/scripts/deps.sh" "$deps"
(cd "$top" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)

bench=$build/bench/bench_varnok
if ((xvfb)); then
  QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "${args[@]}"
fi
QT_QPA_PLATFORM=offscreen exec "$bench" "${args[@]}"
