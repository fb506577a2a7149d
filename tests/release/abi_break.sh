#!/bin/bash
# Shows that the ABI check catches a break: a scratch copy of the tree in
# which HXEXT_GetVersion takes a long instead of an int is built and checked
# against the baseline. The check must fail, and must pass once the baseline
# belongs to another major version (a break that comes with a new soname).
#
#   tests/release/abi_break.sh [SCRATCH_DIR]   (default build/abi-break)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="${1:-$root/build/abi-break}"
jobs="${JOBS:-6}"

rm -rf "$scratch"
mkdir -p "$scratch/src"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$scratch/src" -xf -

old='HXEXT_GetVersion(char\* buffer, int bufferSize)'
new='HXEXT_GetVersion(char* buffer, long bufferSize)'
for file in include/DIzevIzi.h src/frame/library_version.cpp; do
    grep -q "$old" "$scratch/src/$file" || { echo "abi_break: $file has no '$old'" >&2; exit 1; }
    sed -i "s/$old/$new/" "$scratch/src/$file"
done

# The library alone, quickly: no optimisation, no tests or tools.
cmake -S "$scratch/src" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Debug \
    -DDIZEVIZI_BUILD_TESTS=OFF -DDIZEVIZI_BUILD_APPS=OFF >/dev/null
cmake --build "$scratch/build" --target DIzevIzi -j"$jobs" >/dev/null
library="$scratch/build/libDIzevIzi.so"

set +e
ABI_SOURCE_DIR="$scratch/src" "$root/scripts/abi-check.sh" "$library" >"$scratch/changed.log" 2>&1
rc=$?
set -e
echo "abi_break: the check of the changed copy (a failure is expected):"
cat "$scratch/changed.log"
if [ $rc -ne 1 ] || ! grep -q "HXEXT_GetVersion" "$scratch/changed.log"; then
    echo "abi_break: FAILED: the changed signature was not reported as a break (status $rc)" >&2
    exit 1
fi

# The same library against a baseline of major version 0: the break is allowed.
sed "s/soname='libDIzevIzi\.so\.[0-9]*'/soname='libDIzevIzi.so.0'/" \
    "$root/abi/libDIzevIzi.abi" >"$scratch/major0.abi"
if ! ABI_BASELINE="$scratch/major0.abi" ABI_SOURCE_DIR="$scratch/src" \
        "$root/scripts/abi-check.sh" "$library" >"$scratch/major.log" 2>&1; then
    cat "$scratch/major.log"
    echo "abi_break: FAILED: a break with a new major version was refused" >&2
    exit 1
fi
echo "abi_break: the changed signature fails the ABI check; with a new major version it passes"
