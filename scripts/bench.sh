#!/bin/bash
# Builds the benchmarks in the Release preset "bench" and runs them; any
# arguments go to every benchmark program (e.g. --benchmark_filter=Sweep).
# "scripts/bench.sh build" only builds them (what CI does).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset bench
cmake --build --preset bench
[ "${1:-}" = build ] && exit 0
for program in build/bench/bench/bench_*; do
    [ -x "$program" ] && "$program" "$@"
done
