#!/bin/sh
# Compiles msvc_caller.c for the MSVC ABI, links it with /SAFESEH (the MSVC
# linker's default) against the shipped import library, and runs it beside
# the DLL under Wine.
set -eu
clang="$1"; lld_link="$2"; source="$3"; include="$4"; implib="$5"; bin="$6"; wine_run="$7"
exe="$bin/msvc_caller.exe"
"$clang" --target=i686-pc-windows-msvc -ffreestanding -O1 -c -I "$include" -o msvc_caller.obj "$source"
"$lld_link" /safeseh /subsystem:console /entry:mainCRTStartup /nodefaultlib \
    "/out:$exe" msvc_caller.obj "$implib"
cd "$bin"
"$wine_run" "$exe"
echo "linked under /SAFESEH against $(basename "$implib") and ran"
