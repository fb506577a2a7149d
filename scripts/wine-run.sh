#!/bin/sh
# Runs a 32-bit Windows program under Wine in a throwaway prefix of its own.
# The prefix is created (32-bit) on first use. Wine's background server is
# started persistent with its standard streams on the null device before the
# first program runs, so that it never holds the caller's pipes open (ctest
# would otherwise wait seconds for every test).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${DIZEVIZI_WINEPREFIX:-${TMPDIR:-/tmp}/dizevizi-wine-$(id -u)}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEARCH=win32 wineboot --init >/dev/null 2>&1 </dev/null
fi
if ! pgrep -u "$(id -u)" -f wineserver >/dev/null 2>&1; then
    wineserver -p >/dev/null 2>&1 </dev/null
    wine cmd /c exit >/dev/null 2>&1 </dev/null
fi
exec wine "$@"
