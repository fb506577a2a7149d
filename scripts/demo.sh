#!/bin/bash
# Builds the library and runs the smallest real use of it: init on a tester
# handle and print the version.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target version_demo
build/default/examples/version_demo
