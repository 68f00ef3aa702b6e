#!/usr/bin/env bash
# Builds VARNOK and runs every test through CTest, twice: in the normal build,
# then in a build with AddressSanitizer and UndefinedBehaviorSanitizer (the
# CMake presets "default" and "asan"). Both passes run whatever the first
# gives; at the end it names the failing tests of each and exits non-zero on
# any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
bash "$top/scripts/deps.sh" test
# As many compile jobs as the machine has cores (Ninja would start two more),
# unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cd "$top"

failures=() # one line per pass that failed
run() { # preset build-folder
  if ! cmake --preset "$1" >/dev/null || ! cmake --build --preset "$1"; then
    failures+=("$1: the build failed")
    return
  fi
  if ! ctest --preset "$1"; then
    # CTest's list of the tests that failed, as "number:name" lines.
    local list=$2/Testing/Temporary/LastTestsFailed.log names=""
    [[ -f $list ]] && names=$(cut -d: -f2- "$list" | paste -sd' ')
    failures+=("$1: ${names:-tests failed}")
  fi
}

run default build
echo "== again with AddressSanitizer and UndefinedBehaviorSanitizer"
run asan build-asan

if ((${#failures[@]} > 0)); then
  echo "== FAILED"
  printf '%s\n' "${failures[@]}"
  exit 1
fi
echo "== both passes passed"
