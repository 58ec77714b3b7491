#!/bin/sh
# Builds the libFuzzer targets with clang and runs each one briefly.
# Usage: run-fuzzers.sh FUZZ_BUILD_DIR SECONDS_EACH [BUILD_JOBS]
set -eu
build=$1
seconds=$2
jobs=${3:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHALVORNE_FUZZ=ON -DHALVORNE_TESTS=ON >/dev/null
targets=$(find tests/fuzz -name '*_fuzz.cpp' 2>/dev/null | sed 's|.*/||; s|\.cpp$||' | sort)
if [ -z "$targets" ]; then
    echo "no fuzz targets"
    exit 0
fi
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    seeds="tests/fuzz/seeds/$t"
    echo "fuzzing $t for ${seconds}s"
    # A crashing input is written into the build folder, not the current one.
    artifacts="-artifact_prefix=$build/$t-"
    if [ -d "$seeds" ]; then
        "$build/tests/$t" "$artifacts" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" "$seeds" >"$build/$t.log" 2>&1 \
            || { tail -n 60 "$build/$t.log"; exit 1; }
    else
        "$build/tests/$t" "$artifacts" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" >"$build/$t.log" 2>&1 \
            || { tail -n 60 "$build/$t.log"; exit 1; }
    fi
done
