#!/bin/bash
# Everything from a fresh machine to a test report: installs missing packages,
# configures, builds and runs the whole suite in one CMake preset
# (default: "default"; also "debug", "asan").
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
