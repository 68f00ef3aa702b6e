#!/usr/bin/env bash
# Builds VARNOK and runs every test through CTest, twice: in the normal build,
# then in a build with AddressSanitizer and UndefinedBehaviorSanitizer (the
# CMake presets "default" and "asan"). Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
bash "$top/scripts/deps.sh" test
# As many compile jobs as the machine has cores (Ninja would start two more),
# unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cd "$top"

run() { # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
}

run default
echo "== again with AddressSanitizer and UndefinedBehaviorSanitizer"
run asan
