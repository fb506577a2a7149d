#!/bin/bash
# The Python package's tests: installs pytest, venv and the packaging tools
# from Debian when missing, builds the default preset and runs the ctest
# label "python" (pytest against the simulator through its C API, and pip
# installing the package into a virtual environment).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh python3 python3-pytest python3-venv python3-setuptools python3-wheel
cmake --preset default
cmake --build --preset default
ctest --preset default -L python
