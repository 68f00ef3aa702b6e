#!/usr/bin/env bash
# Builds VARNOK and runs every test through CTest, twice: in the normal build,
# then in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
bash "$top/scripts/deps.sh"

run() { # build folder, extra cmake options...
  local dir=$1; shift
  cmake -S "$top" -B "$top/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$top/$dir"
  ctest --test-dir "$top/$dir" --output-on-failure -j2
}

run build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== again with AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run build-asan -DCMAKE_BUILD_TYPE=Debug -DVARNOK_SANITIZE=ON -DVARNOK_BENCH=OFF
