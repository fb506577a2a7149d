#!/bin/bash
# Builds the benchmarks in the Release preset "bench" and runs them: the
# Google Benchmark programs with any arguments given (e.g.
# --benchmark_filter=Sweep), then the programs that print the tables of
# test time (bench_test_time), sweep cost (bench_sweep_cost), wrong
# verdicts (bench_verdicts), the goals of test time per cell (bench_goals)
# and the line's goals (bench_line).
# "scripts/bench.sh build" only builds them; "scripts/bench.sh quick" builds
# them and runs the table programs for a few seeds (what CI does).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset bench
cmake --build --preset bench
bin=build/bench/bench
case "${1:-}" in
    build) exit 0 ;;
    quick)
        "$bin/bench_test_time" --seeds 10 --bound-seeds 20
        "$bin/bench_sweep_cost" --quick
        "$bin/bench_verdicts" --duts 20
        "$bin/bench_goals" --quick
        "$bin/bench_line" --quick
        exit 0
        ;;
esac
for program in "$bin/bench_station" "$bin/bench_channel"; do
    [ -x "$program" ] && "$program" "$@"
done
"$bin/bench_test_time"
"$bin/bench_sweep_cost"
"$bin/bench_verdicts"
"$bin/bench_goals"
"$bin/bench_line"
