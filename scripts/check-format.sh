#!/bin/bash
# Fails when a C or C++ file of the project differs from .clang-format;
# "scripts/check-format.sh --fix" formats them in place. Only the files git
# tracks, so build trees stay out. Versions of clang-format format some
# constructs differently: the tree follows the one Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh clang-format
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
git ls-files -z '*.c' '*.h' '*.cpp' '*.hpp' | xargs -0 clang-format "${mode[@]}"
