#!/bin/bash
# Unpacks the Debian package into a scratch root and builds and runs the
# consumer project (tests/install/consumer) against it, as a station software
# build would against the installed package; checks the declared dependencies
# and that the bench tool runs from it.
#
#   tests/release/check_deb.sh DEB SCRATCH_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
deb="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scratch="$(mkdir -p "$2" && cd "$2" && pwd)"

rm -rf "$scratch"
mkdir -p "$scratch/root"
dpkg-deb -x "$deb" "$scratch/root"
prefix="$scratch/root/usr"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "check_deb: Depends: $depends"
for needed in libc6 libstdc++6; do
    case "$depends" in *"$needed"*) ;; *) echo "check_deb: FAILED: no dependency on $needed" >&2; exit 1 ;; esac
done

config="$(cd "$prefix" && find . -path '*/cmake/DIzevIzi/DIzevIziConfig.cmake' | head -n 1)"
[ -n "$config" ] || { echo "check_deb: FAILED: no CMake package in $deb" >&2; exit 1; }
libdir="$(dirname "$(dirname "$(dirname "${config#./}")")")"
for file in include/DIzevIzi.h "$libdir/pkgconfig/DIzevIzi.pc" "$libdir/libDIzevIzi.so.1" bin/dizevizi; do
    [ -e "$prefix/$file" ] || { echo "check_deb: FAILED: $deb has no /usr/$file" >&2; exit 1; }
done

cmake -DPREFIX="$prefix" -DWORK_DIR="$scratch/work" -DCONSUMER_DIR="$root/tests/install/consumer" \
    -DGENERATOR="Unix Makefiles" -DCONFIG=Release -DBINDIR=bin -DLIBDIR="$libdir" \
    -DOBJDUMP=objdump -DSOVERSION="$(sed -n 's/^#define DIZEVIZI_VERSION_MAJOR //p' "$root/include/DIzevIzi.h")" \
    -DC_COMPILER=cc -DCXX_COMPILER=c++ -P "$root/tests/install/run_consumer.cmake"
echo "check_deb: $(basename "$deb") works unpacked"
