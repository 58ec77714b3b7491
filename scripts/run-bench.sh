#!/bin/sh
# Runs the benchmarks from the run folder, where Data/ and Music/ are, writes
# their results to BUILD_DIR/bench-results.json as well, and fails when any
# benchmark reported an error. Extra arguments go to the benchmark binary.
# Usage: run-bench.sh BUILD_DIR RUN_DIR [--benchmark_... options]
set -eu
build=$(cd "$1" && pwd)
run=$2
shift 2
results="$build/bench-results.json"
rm -f "$results"
cd "$run"
"$build/bench/halvorne_bench" --benchmark_out="$results" --benchmark_out_format=json "$@"
python3 - "$results" <<'PY'
import json, sys

try:
    with open(sys.argv[1]) as f:
        benchmarks = json.load(f)["benchmarks"]
except (OSError, ValueError, KeyError) as e:
    sys.exit(f"error: no benchmark results: {e}")
failed = [b for b in benchmarks if b.get("error_occurred")]
for b in failed:
    print(f"error: {b['name']}: {b.get('error_message', '')}", file=sys.stderr)
if not benchmarks:
    print("error: no benchmark ran", file=sys.stderr)
sys.exit(1 if failed or not benchmarks else 0)
PY
