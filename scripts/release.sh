#!/bin/bash
# Builds the three release bundles into build/dist (or $DIZEVIZI_DIST_DIR):
#   libdizevizi1, libdizevizi-dev, dizevizi-sim, dizevizi-tools _<version>_amd64.deb
#                                    Debian packages of the native build
#   DIzevIzi-<version>-win32.zip     the 32-bit Windows build
#   dizevizi-<version>-py3-none-any.whl   the Python package (when python/ exists)
# each with a .sha256 beside it. The native and Windows builds are made in
# build/release and build/release-windows unless DIZEVIZI_NATIVE_BUILD or
# DIZEVIZI_WINDOWS_BUILD name build trees that exist already (CI reuses the
# trees its test stages built). Installs what it needs on a Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

# The build's packages, Debian packaging, the wheel, and the Windows cross
# build (llvm for the import library MSVC accepts).
scripts/install-deps.sh dpkg-dev file python3-pip python3-setuptools python3-wheel \
    g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686 llvm

dist="${DIZEVIZI_DIST_DIR:-$root/build/dist}"
native="${DIZEVIZI_NATIVE_BUILD:-$root/build/release}"
windows="${DIZEVIZI_WINDOWS_BUILD:-$root/build/release-windows}"
jobs="${JOBS:-6}"
rm -rf "$dist"
mkdir -p "$dist"

# configure_once DIR ARGS...: configures DIR unless it is a build tree already.
configure_once() {
    local dir="$1"; shift
    [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# The Debian packages install under /usr, where GNUInstallDirs picks the
# multiarch library folder; a reused tree is set to that prefix too.
configure_once "$native" -DDIZEVIZI_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake -DCMAKE_INSTALL_PREFIX=/usr "$native" >/dev/null
cmake --build "$native" -j"$jobs"
(cd "$native" && cpack -G DEB -B "$dist/cpack-deb")
mv "$dist"/cpack-deb/*.deb "$dist"/cpack-deb/*.deb.sha256 "$dist"/

# Cross build with the Windows preset's toolchain (installed above).
configure_once "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DDIZEVIZI_BUILD_TESTS=OFF -DDIZEVIZI_BUILD_APPS=ON
cmake -DDIZEVIZI_BUILD_APPS=ON "$windows" >/dev/null
cmake --build "$windows" -j"$jobs"
(cd "$windows" && cpack -G ZIP -B "$dist/cpack-zip")
mv "$dist"/cpack-zip/*.zip "$dist"/cpack-zip/*.zip.sha256 "$dist"/

if [ -f python/pyproject.toml ]; then
    # Debian's Python (not one of a version manager on PATH), offline.
    work="$dist/wheel-build"
    mkdir -p "$work"
    tar -C python --exclude=build --exclude='*.egg-info' --exclude=__pycache__ -cf - . | tar -C "$work" -xf -
    # The line store's migrations travel with the package (one source: line/schema).
    mkdir -p "$work/dizevizi/line_schema"
    cp line/schema/*.sql "$work/dizevizi/line_schema/"
    /usr/bin/python3 -m pip wheel --no-deps --no-build-isolation --no-index --wheel-dir "$dist" "$work"
    (cd "$dist" && for w in *.whl; do sha256sum "$w" >"$w.sha256"; done)
fi

rm -rf "$dist"/cpack-deb "$dist"/cpack-zip "$dist"/wheel-build
echo "release: bundles in $dist:"
ls -l "$dist"
