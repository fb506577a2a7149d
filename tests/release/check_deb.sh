#!/bin/bash
# Checks the Debian packages as a station would use them: lintian on each,
# then installs all four into a scratch dpkg root, builds and runs the
# consumer project (tests/install/consumer: C, C++ and CMake, and the
# pkg-config modules) against libdizevizi-dev there, runs the bench tool from
# it, and shows that dpkg refuses dizevizi-sim beside a package that provides
# a real tester library.
#
#   tests/release/check_deb.sh DIST_DIR SCRATCH_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dist="$(cd "$1" && pwd)"
scratch="$(mkdir -p "$2" && cd "$2" && pwd)"
fail() { echo "check_deb: FAILED: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
debs=()
for name in libdizevizi1 libdizevizi-dev dizevizi-sim dizevizi-tools; do
    deb="$(ls "$dist"/${name}_*.deb 2>/dev/null | head -n 1)"
    [ -n "$deb" ] || fail "no package $name in $dist"
    debs+=("$deb")
done

# Lintian, errors and warnings alike (running as root is only a notice).
lint="$(lintian --pedantic "${debs[@]}" 2>&1 | grep -v 'running with root privileges' || true)"
[ -z "$lint" ] || { printf '%s\n' "$lint" >&2; fail "lintian"; }

depends="$(dpkg-deb -f "${debs[0]}" Depends)"
for needed in libc6 libstdc++6; do
    case "$depends" in *"$needed"*) ;; *) fail "libdizevizi1 has no dependency on $needed" ;; esac
done

# A scratch dpkg root: the packages' dependencies on the system's own
# (libc6, ...) are not in it, which --force-depends lets pass; conflicts
# still count. The maintainer scripts run outside it (they only check their
# arguments).
target="$scratch/root"
admin="$target/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates"
: >"$admin/status"
dpkg_root() {
    dpkg --root="$target" --force-not-root --force-depends --force-script-chrootless \
         --log=/dev/null "$@"
}
dpkg_root -i "${debs[@]}" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i"; }
prefix="$target/usr"
libdir="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"

# The library is in the multiarch folder with no RUNPATH; the stand-ins are
# not where the loader looks by default.
library="$(ls "$prefix/$libdir"/libDIzevIzi.so.1.* | head -n 1)"
if readelf -d "$library" | grep -qE 'RUNPATH|RPATH'; then fail "$library carries a RUNPATH"; fi
for stand_in in libduved.so libvantor.so libosclock.so; do
    [ ! -e "$prefix/$libdir/$stand_in" ] && [ ! -e "$prefix/lib/$stand_in" ] ||
        fail "$stand_in installed where it shadows a real tester library"
    [ -e "$prefix/$libdir/dizevizi-sim/$stand_in" ] || fail "no $stand_in in $libdir/dizevizi-sim"
done
[ ! -e "$prefix/include/duved/duved.h" ] || fail "duved.h installed where it shadows a real tester SDK"
for file in include/DIzevIzi.h include/dizevizi/recording/recording_tester.h \
            "$libdir/pkgconfig/DIzevIzi.pc" "$libdir/pkgconfig/dizevizi-sim.pc" \
            "$libdir/pkgconfig/dizevizi-recording.pc" bin/dizevizi share/man/man1/dizevizi.1.gz; do
    [ -e "$prefix/$file" ] || fail "the packages have no /usr/$file"
done

cmake -DPREFIX="$prefix" -DWORK_DIR="$scratch/work" -DCONSUMER_DIR="$root/tests/install/consumer" \
    -DGENERATOR="Unix Makefiles" -DCONFIG=Release -DBINDIR=bin -DLIBDIR="$libdir" \
    -DOBJDUMP=objdump -DSOVERSION="$(sed -n 's/^#define DIZEVIZI_VERSION_MAJOR //p' "$root/include/DIzevIzi.h")" \
    -DC_COMPILER=cc -DCXX_COMPILER=c++ -P "$root/tests/install/run_consumer.cmake"
# The installed tool runs the demo sweep from the scratch root (the library
# from its folder there, as the loader would find it under /usr).
LD_LIBRARY_PATH="$prefix/$libdir" "$prefix/bin/dizevizi" sweep --model et --ports 1 \
    --from -88 --to -92 --step 1 >"$scratch/sweep.txt" || fail "the installed dizevizi sweep"
grep -q '^outcome: pass' "$scratch/sweep.txt" || fail "the installed dizevizi sweep did not pass"

# A station's real tester library, packaged as such: dizevizi-sim must not
# install beside it.
fake="$scratch/libduved-real"
mkdir -p "$fake/DEBIAN" "$fake/usr/$libdir"
cat >"$fake/DEBIAN/control" <<CONTROL
Package: libduved
Version: 9.0
Architecture: $(dpkg --print-architecture)
Maintainer: Tester maker <tester@example.org>
Description: the tester library of a station
 A stand-in for a real tester library package.
CONTROL
: >"$fake/usr/$libdir/libduved.so"
dpkg-deb -b --root-owner-group "$fake" "$scratch/libduved.deb" >/dev/null
fresh="$scratch/conflict"
target="$fresh"; admin="$target/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates"; : >"$admin/status"
dpkg_root -i "$scratch/libduved.deb" >/dev/null 2>&1 || fail "could not install the fake tester library"
if dpkg_root -i "${debs[0]}" "${debs[2]}" >"$scratch/conflict.log" 2>&1; then
    fail "dizevizi-sim installed beside a real tester library"
fi
grep -q 'conflict' "$scratch/conflict.log" || { cat "$scratch/conflict.log" >&2; fail "refused, but not for the conflict"; }
echo "check_deb: the four packages install, build and run; dizevizi-sim refuses a real tester library"
