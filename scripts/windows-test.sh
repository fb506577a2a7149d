#!/bin/sh
# Cross-builds the 32-bit Windows DLLs and the test suite with MinGW-w64 and
# runs the suite under Wine. Installs what it needs on a Debian machine.
set -eu
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
need_install=""
command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || need_install=1
dpkg -s wine32:i386 >/dev/null 2>&1 || need_install=1
command -v pgrep >/dev/null 2>&1 || need_install=1  # the Wine wrapper looks for its server
# llvm-dlltool makes the MSVC-compatible import library; clang and lld-link
# check that it links under /SAFESEH.
for tool in llvm-dlltool clang lld-link; do
    command -v "$tool" >/dev/null 2>&1 || need_install=1
done
if [ -n "$need_install" ]; then
    as_root dpkg --add-architecture i386
    as_root apt-get update -q
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q \
        g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686 googletest cmake make procps
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends \
        wine wine32:i386 llvm clang lld
fi

start=$(date +%s)
cmake --preset windows
cmake --build --preset windows
ctest --preset windows
echo "Windows stage took $(( $(date +%s) - start )) s"
