#!/usr/bin/env bash
# libFuzzer targets of tests/fuzz/ (one per folder of tests/fuzz/corpus/),
# built by CMake with clang++-14 under ASan and UBSan in a build of their own
# (-DVARNOK_FUZZ=ON): each first runs over its seed corpus (the regression
# cases), then fuzzes for a bounded time from a scratch copy of that corpus.
# Any crash or broken property fails.
#
#   bash tests/test_fuzz.sh <varnok binary> <source folder>
#
# The fuzz build is kept in a cache folder per source folder and rebuilt
# incrementally. In the sanitizer build's run (its CMakeCache.txt sets
# VARNOK_SANITIZE) only the regressions run: the fuzzers carry the sanitizers
# themselves, so fuzzing a second time finds nothing new.
# VARNOK_FUZZ_SECONDS sets the time per target (5 s: with a dozen targets the
# pass stays near a minute; the corpus replay is the regression net, a longer
# run is for a developer's machine); 0 skips fuzzing. The fuzzing follows a
# fixed seed (VARNOK_FUZZ_SEED, 1) for at most VARNOK_FUZZ_RUNS inputs
# (30000): the same inputs in the same order every time, so a red run means
# the change under test broke something, never that chance found an old
# fault; a slower machine runs a shorter part of the same sequence. Set
# another seed for a hunt of new inputs.
set -euo pipefail
build=$(cd "$(dirname "$1")" && pwd)
src=$(cd "$2" && pwd)
seconds=${VARNOK_FUZZ_SECONDS:-5}
seed=${VARNOK_FUZZ_SEED:-1}
runs=${VARNOK_FUZZ_RUNS:-30000}
targets=()
for d in "$src"/tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done

cxx=clang++-14
command -v "$cxx" >/dev/null || { echo "SKIP: $cxx is not installed (scripts/deps.sh)"; exit 77; }

cache=${TMPDIR:-/tmp}/varnok-fuzz-$(id -u)/$(printf '%s' "$src" | sha256sum | cut -c1-12)
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9 # one build at a time; the normal and the sanitizer run may overlap
# libFuzzer's runtime and headers come with libclang-rt-14-dev.
printf '%s\n' '#include <fuzzer/FuzzedDataProvider.h>' \
    'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
    >"$cache/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$cache/probe.cpp" -o "$cache/probe" 2>"$cache/probe.log"; then
    echo "SKIP: libFuzzer is missing (libclang-rt-14-dev, scripts/deps.sh):"
    head -3 "$cache/probe.log"
    exit 77
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if ! { cmake -S "$src" -B "$cache/build" "${generator[@]}" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVARNOK_FUZZ=ON \
        && cmake --build "$cache/build" --target "${targets[@]}"; } >"$cache/build.log" 2>&1; then
    echo "FAIL: the fuzz targets do not build:"
    tail -30 "$cache/build.log"
    exit 1
fi
for t in "${targets[@]}"; do cp -f "$cache/build/tests/fuzz/$t" "$cache/$t"; done
flock -u 9

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
report() { # target, log, what
    echo "FAIL: $1 $3"
    grep -E -A12 'PROPERTY VIOLATED|ERROR: |runtime error' "$2" | head -40 || tail -20 "$2"
    failed=1
}

# The corpus in the repository: every file once, each a regression case.
for t in "${targets[@]}"; do
    log=$scratch/$t-regressions.log
    corpus=("$src/tests/fuzz/corpus/$t"/*)
    if "$cache/$t" -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$scratch/" "${corpus[@]}" \
        >"$log" 2>&1; then
        echo "$t: ${#corpus[@]} corpus files pass"
    else
        report "$t" "$log" "on its corpus in tests/fuzz/corpus/$t"
    fi
done

if grep -qs '^VARNOK_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" || [[ $build == *-asan ]]; then
    echo "sanitizer build ($build): corpus only, the fuzzing runs in the normal build's test"
    exit $failed
fi
if [ "$seconds" = 0 ]; then
    echo "VARNOK_FUZZ_SECONDS=0: no fuzzing"
    exit $failed
fi

# Bounded fuzzing from a scratch copy, so that the repository is not changed.
findings=$build/fuzz-findings
for t in "${targets[@]}"; do
    cp -r "$src/tests/fuzz/corpus/$t" "$scratch/$t"
    log=$scratch/$t.log
    mkdir "$scratch/found-$t"
    if "$cache/$t" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=10 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$scratch/found-$t/" "$scratch/$t" >"$log" 2>&1; then
        echo "$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${seconds} s, nothing found"
    else
        report "$t" "$log" "found a failing input while fuzzing"
        mkdir -p "$findings"
        for a in "$scratch/found-$t"/*; do
            [ -f "$a" ] || continue
            cp "$a" "$findings/$t-$(basename "$a")"
            echo "input kept as $findings/$t-$(basename "$a")" \
                "(first bytes: $(head -c 48 "$a" | od -An -tx1 | tr -d ' \n'))"
        done
        echo "after the fix, add it to tests/fuzz/corpus/$t/ as a regression case"
    fi
done
exit $failed
