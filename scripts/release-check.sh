#!/bin/bash
# CI stage for releases: the ABI check of the native build against abi/, the
# scratch-copy test that a changed signature fails it, then the three bundles
# of scripts/release.sh, each checked as a user would use it. Reuses the
# build trees of the earlier CI stages (build/default, build/windows) when
# they exist. Installs what it needs on a Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
start=$(date +%s)

scripts/install-deps.sh abigail-tools unzip python3-venv python3-pytest lintian file pkg-config

[ -f build/default/CMakeCache.txt ] && export DIZEVIZI_NATIVE_BUILD="${DIZEVIZI_NATIVE_BUILD:-$root/build/default}"
[ -f build/windows/CMakeCache.txt ] && export DIZEVIZI_WINDOWS_BUILD="${DIZEVIZI_WINDOWS_BUILD:-$root/build/windows}"
dist="$root/build/dist"
export DIZEVIZI_DIST_DIR="$dist"
scratch="$root/build/release-check"

scripts/release.sh
scripts/abi-check.sh "$(ls "${DIZEVIZI_NATIVE_BUILD:-$root/build/release}"/libDIzevIzi.so)"
tests/release/abi_break.sh "$scratch/abi-break"

tests/release/check_deb.sh "$dist" "$scratch/deb"
tests/release/check_zip.sh "$(ls "$dist"/*.zip)" "$scratch/zip"
if [ -f python/pyproject.toml ]; then
    libdir="$(dirname "$(find "$scratch/deb/root/usr" -name 'libDIzevIzi.so.1' | head -n 1)")"
    tests/release/check_wheel.sh "$(ls "$dist"/*.whl)" "$libdir" "$scratch/wheel"
fi
echo "Release stage took $(( $(date +%s) - start )) s"
