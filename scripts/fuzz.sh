#!/bin/bash
# CI fuzz stage: builds the libFuzzer harnesses in the preset "fuzz" (clang,
# ASan, UBSan, leak detection) and runs every harness FUZZ_SECONDS (30) on its
# corpus, FUZZ_JOBS (2) at a time. Any finding (crash, sanitizer or leak
# report, an input slower than 20 s, memory past 2 GB) fails the stage; its
# log and the input (base64) are printed. New inputs are thrown away: a
# finding worth keeping goes into fuzz/corpus/<harness>/ under a name.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
jobs="${FUZZ_JOBS:-2}"

scripts/install-deps.sh clang libclang-rt-14-dev
start=$(date +%s)
cmake --preset fuzz
cmake --build --preset fuzz --target fuzz_harnesses
built=$(date +%s)

root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {
    local harness=$1 extra=()
    case $harness in
        step_readback | z21_cal) extra=(-max_len=20000) ;;  # whole tables and EEPROM images
    esac
    mkdir -p "$work/$harness/new"
    # Each harness in a folder of its own: no "log" folder there, so the
    # command log never reaches a file.
    local rc=0
    (cd "$work/$harness" &&
        timeout --kill-after=10 $((seconds + 120)) "$root/build/fuzz/fuzz/fuzz_$harness" \
            -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -detect_leaks=1 \
            -print_final_stats=1 \
            "${extra[@]}" -artifact_prefix="$work/$harness/" new "$root/fuzz/corpus/$harness" \
            >"$work/$harness.log" 2>&1) || rc=$?
    echo "$rc" >"$work/$harness.rc"
}

harnesses=()
for source in fuzz/*.cpp; do
    harnesses+=("$(basename "$source" .cpp)")
done
for harness in "${harnesses[@]}"; do
    run_one "$harness" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

failed=0
for harness in "${harnesses[@]}"; do
    rc=$(cat "$work/$harness.rc" 2>/dev/null || echo missing)
    stats=$(grep -a -m1 -E '^#[0-9]+[[:space:]]+DONE' "$work/$harness.log" | tr -s ' \t' ' ' || true)
    if [ "$rc" = 0 ]; then
        echo "fuzz $harness: ${stats:-done}"
        continue
    fi
    failed=1
    echo "fuzz $harness: FINDING (exit $rc)"
    tail -n 60 "$work/$harness.log"
    for input in "$work/$harness"/crash-* "$work/$harness"/leak-* "$work/$harness"/timeout-* \
        "$work/$harness"/oom-*; do
        [ -f "$input" ] || continue
        echo "input $(basename "$input") (base64):"
        base64 -w 0 "$input"
        echo
    done
done
echo "Fuzz stage: build $((built - start)) s, fuzzing $(($(date +%s) - built)) s"
exit $failed
