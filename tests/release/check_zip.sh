#!/bin/bash
# Unpacks the Windows zip into a scratch folder and cross-builds the consumer
# project (tests/install/consumer) against it with MinGW-w64, then runs the
# consumer programs with the zip's DLLs under Wine.
#
#   tests/release/check_zip.sh ZIP SCRATCH_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
zip="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scratch="$(mkdir -p "$2" && cd "$2" && pwd)"

if ! command -v wine >/dev/null 2>&1 || ! command -v i686-w64-mingw32-gcc-posix >/dev/null 2>&1; then
    echo "check_zip: needs Wine and MinGW-w64: scripts/windows-test.sh installs them" >&2
    exit 1
fi
rm -rf "$scratch"
mkdir -p "$scratch"
unzip -q "$zip" -d "$scratch"
prefix="$scratch/$(basename "$zip" .zip)"
for file in README.txt CHANGELOG.md doc/README.md bin/DIzevIzi.dll bin/dizevizi_sim.dll bin/dizevizi.exe \
            lib/DIzevIzi.lib lib/DIzevIzi.def lib/dizevizi_sim.lib lib/duved.lib lib/vantor.lib \
            lib/osclock.lib include/DIzevIzi.h include/DIzevIziSim.h include/duved/duved.h \
            lib/pkgconfig/DIzevIzi.pc lib/pkgconfig/dizevizi-sim.pc; do
    [ -e "$prefix/$file" ] || { echo "check_zip: FAILED: $(basename "$zip") has no $file" >&2; exit 1; }
done
# Debug information stays in the build tree: the bundle's modules are stripped.
for module in "$prefix"/bin/*.dll "$prefix"/bin/*.exe; do
    if i686-w64-mingw32-objdump -h "$module" | grep -q '\.debug_'; then
        echo "check_zip: FAILED: $(basename "$module") carries debug sections" >&2; exit 1
    fi
done

# A Wine that cannot run 32-bit programs would report every run as passed.
i686-w64-mingw32-gcc-posix -o "$scratch/wine_canary.exe" "$root/tests/windows/wine_canary.c"
sh "$root/scripts/wine-canary.sh" "$scratch/wine_canary.exe"

cmake -DPREFIX="$prefix" -DWORK_DIR="$scratch/work" -DCONSUMER_DIR="$root/tests/install/consumer" \
    -DGENERATOR="Unix Makefiles" -DCONFIG=Release -DBINDIR=bin -DLIBDIR=lib -DEXE_SUFFIX=.exe \
    -DTOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" -DEMULATOR="$root/scripts/wine-run.sh" \
    -P "$root/tests/install/run_consumer.cmake"
# The bench tool's demo sweep from the bundle, as a Windows user runs it.
(cd "$scratch" && sh "$root/scripts/wine-run.sh" "$prefix/bin/dizevizi.exe" sweep --model et --ports 1 \
    --from -88 --to -92 --step 1 >"$scratch/sweep.txt" 2>"$scratch/sweep.err") ||
    { cat "$scratch/sweep.err" >&2; echo "check_zip: FAILED: dizevizi.exe sweep" >&2; exit 1; }
grep -q '^outcome: pass' "$scratch/sweep.txt" || { echo "check_zip: FAILED: dizevizi.exe sweep did not pass" >&2; exit 1; }
# Built without the line's results store: its commands are refused as usage.
status=0
(cd "$scratch" && sh "$root/scripts/wine-run.sh" "$prefix/bin/dizevizi.exe" line simulate \
    >/dev/null 2>"$scratch/line.err") || status=$?
[ "$status" -eq 2 ] && grep -q "not part of this build" "$scratch/line.err" ||
    { cat "$scratch/line.err" >&2; echo "check_zip: FAILED: dizevizi.exe line was not refused (exit $status)" >&2; exit 1; }
echo "check_zip: $(basename "$zip") works under Wine"
