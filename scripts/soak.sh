#!/bin/bash
# Memory soak of the station cycle on the simulated tester (ctest label
# "soak", which the presets' test runs leave out). Without an argument it runs
# the ctest entry (5000 cycles); "scripts/soak.sh 100000" runs that many.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target station_soak
if [ $# -gt 0 ]; then
    build/default/tests/station_soak "$1"
else
    ctest --test-dir build/default -L soak --output-on-failure
fi
