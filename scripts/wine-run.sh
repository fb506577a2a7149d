#!/bin/sh
# Runs a 32-bit Windows program under Wine in a throwaway prefix of its own.
# The prefix is created (32-bit) on first use. The prefix's background server
# is started persistent with its standard streams on the null device before
# the first program runs, so that it never holds the caller's pipes open
# (ctest would otherwise wait seconds for every test, or minutes while the
# tests keep a server that Wine started on their pipes alive).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${DIZEVIZI_WINEPREFIX:-${TMPDIR:-/tmp}/dizevizi-wine-$(id -u)}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEARCH=win32 wineboot --init >/dev/null 2>&1 </dev/null
fi
# Whether this prefix's server runs. Any user's Wine may run servers for
# other prefixes at the same time (another checkout's tests, a desktop
# session); each works in a directory named for its prefix's device and
# inode, "server-<dev>-<inode>" in hexadecimal.
own_server_runs() {
    set -- $(stat -Lc '%d %i' "$WINEPREFIX" 2>/dev/null)
    [ $# -eq 2 ] || return 1
    suffix=$(printf '/server-%x-%x' "$1" "$2")
    for pid in $(pgrep -u "$(id -u)" wineserver 2>/dev/null); do
        case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in
            *"$suffix") return 0 ;;
        esac
    done
    return 1
}
if ! own_server_runs; then
    wineserver -p >/dev/null 2>&1 </dev/null
    wine cmd /c exit >/dev/null 2>&1 </dev/null
fi
exec wine "$@"
