#!/bin/sh
# While another prefix's Wine server runs, scripts/wine-run.sh still starts
# its own prefix's server away from the program's output: no server may hold
# the file the program wrote to once the program has ended.
# Arguments: the wrapper, a Windows program to run.
set -u
wrapper=$1
program=$2
scratch=$(mktemp -d)
export WINEDEBUG=-all
mkdir "$scratch/other"
cleanup() {
    WINEPREFIX="$scratch/other" wineserver -k 2>/dev/null
    WINEPREFIX="$scratch/own" wineserver -k 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# The own prefix made, and its server stopped, as after an earlier run.
DIZEVIZI_WINEPREFIX="$scratch/own" "$wrapper" "$program" >/dev/null 2>&1 </dev/null
WINEPREFIX="$scratch/own" wineserver -k 2>/dev/null
WINEPREFIX="$scratch/own" wineserver -w 2>/dev/null
WINEPREFIX="$scratch/other" wineserver -p </dev/null >/dev/null 2>&1
DIZEVIZI_WINEPREFIX="$scratch/own" "$wrapper" "$program" >"$scratch/output" 2>&1 </dev/null
status=0
for pid in $(pgrep -u "$(id -u)" wineserver); do
    for fd in /proc/"$pid"/fd/*; do
        if [ "$(readlink "$fd" 2>/dev/null)" = "$scratch/output" ]; then
            echo "wineserver $pid holds the program's output open"
            status=1
            break
        fi
    done
done
exit $status
