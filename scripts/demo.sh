#!/bin/bash
# The main job: installs missing packages, builds, and runs a receiver PER
# sweep on the simulated ET station: prints the PER table and the
# sensitivity per port, and writes the plot per.svg.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target dizevizi
build/default/apps/dizevizi/dizevizi sweep --model et --plot per.svg
echo "wrote per.svg"
