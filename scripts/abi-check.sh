#!/bin/bash
# Compares the exported interface of a built libDIzevIzi with the baseline in
# abi/ (the dump of the current version, refreshed only when a version is
# cut). Fails on any change to what callers already use (a function removed,
# a parameter or result type changed, a public type's layout changed) unless
# the library's major version, its soname, differs from the baseline's.
# Added functions are compatible and do not count.
#
#   scripts/abi-check.sh [LIBRARY]            check (default build/default/libDIzevIzi.so)
#   scripts/abi-check.sh --update [LIBRARY]   write the baseline from LIBRARY
#
# Environment: ABI_BASELINE (default abi/libDIzevIzi.abi), ABI_SOURCE_DIR
# (the tree the library was built from, default this one; its paths are cut
# from the dump). Needs Debian's abigail-tools; a library built with -g.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

update=""
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
library="${1:-$root/build/default/libDIzevIzi.so}"
baseline="${ABI_BASELINE:-$root/abi/libDIzevIzi.abi}"
source_dir="${ABI_SOURCE_DIR:-$root}"

if ! command -v abidiff >/dev/null 2>&1; then
    echo "abi-check: abidiff not found (Debian package abigail-tools)" >&2
    exit 2
fi
[ -f "$library" ] || { echo "abi-check: no library at $library" >&2; exit 2; }

# Only the types the public header declares count; the internals and the
# standard library types that reach the dump through them do not.
dump_options=(--no-corpus-path --no-comp-dir-path --no-show-locs --drop-undefined-syms
              --drop-private-types --headers-dir "$source_dir/include")

if [ -n "$update" ]; then
    abidw "${dump_options[@]}" --out-file "$baseline.tmp" "$library"
    # Paths relative to the tree, so that the dump does not depend on where it was built.
    sed "s|path='$source_dir/|path='|g" "$baseline.tmp" >"$baseline"
    rm -f "$baseline.tmp"
    echo "abi-check: baseline written to $baseline"
    exit 0
fi
[ -f "$baseline" ] || { echo "abi-check: no baseline at $baseline" >&2; exit 2; }

soname_of_baseline=$(sed -n "s/.*<abi-corpus [^>]*soname='\([^']*\)'.*/\1/p" "$baseline" | head -n 1)
soname_of_library=$(objdump -p "$library" | sed -n 's/^ *SONAME *//p')

set +e
abidiff --no-added-syms --drop-private-types --headers-dir2 "$source_dir/include" \
    "$baseline" "$library"
rc=$?
set -e
# abidiff's status is a bit set: 1 error, 2 usage, 4 a change, 8 an incompatible change.
if [ $((rc & 3)) -ne 0 ]; then
    echo "abi-check: abidiff failed ($rc)" >&2
    exit 2
fi
if [ $((rc & 12)) -eq 0 ]; then
    echo "abi-check: $soname_of_library keeps the interface of the baseline ($soname_of_baseline)"
    exit 0
fi
if [ "$soname_of_library" != "$soname_of_baseline" ]; then
    echo "abi-check: the interface changed with the major version ($soname_of_baseline -> $soname_of_library);"
    echo "abi-check: refresh the baseline with scripts/abi-check.sh --update when the version is cut"
    exit 0
fi
echo "abi-check: FAILED: the interface of $soname_of_library changed (above) without a new major version" >&2
exit 1
