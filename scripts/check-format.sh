#!/bin/bash
# Fails when a C or C++ file of the project differs from .clang-format;
# "scripts/check-format.sh --fix" formats them in place. Only the files git
# tracks (without git, as in a copied tree: every such file outside build
# trees and hidden folders). Versions of clang-format format some constructs
# differently: the tree follows the one Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh clang-format
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.c' '*.h' '*.cpp' '*.hpp'
else
    find . \( -path ./build -o -path '*/.*' \) -prune -o \
        -type f \( -name '*.c' -o -name '*.h' -o -name '*.cpp' -o -name '*.hpp' \) -print0
fi | xargs -0 clang-format "${mode[@]}"
