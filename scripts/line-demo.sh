#!/bin/bash
# The line on a fresh machine: installs the missing packages, builds, runs
# a simulated line of four stations (a drift injected on station 2, port 1)
# into a fresh SQLite file, runs the drift detector and writes the line
# report, line.html, in build/line-demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target dizevizi
tool="$PWD/build/default/apps/dizevizi/dizevizi"
mkdir -p build/line-demo
cd build/line-demo
rm -f line.sqlite line.sqlite-wal line.sqlite-shm
"$tool" line simulate --db line.sqlite --stations 4 --duts 400 --seed 7 --path-error 0.1 \
    --drift 2:1:200:0.5 --golden-runs 3
"$tool" line drift --db line.sqlite
"$tool" line report --db line.sqlite --html line.html
echo "open $PWD/line.html"
