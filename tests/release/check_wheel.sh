#!/bin/bash
# Installs the Python wheel into a fresh virtual environment and runs the
# Python tests against the installed package (not the source tree) with the
# libraries of the unpacked Debian package.
#
#   tests/release/check_wheel.sh WHEEL LIBRARY_DIR SCRATCH_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
wheel="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
libraries="$(cd "$2" && pwd)"
scratch="$(mkdir -p "$3" && cd "$3" && pwd)"

rm -rf "$scratch"
mkdir -p "$scratch/run"
# Debian's Python; the environment sees its pytest, the wheel comes first.
/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
python="$scratch/venv/bin/python"
"$python" -m pip install -q --no-index --no-deps "$wheel"

version="$(sed -n 's/^#define DIZEVIZI_VERSION_STRING "\(.*\)"/\1/p' "$root/include/DIzevIzi.h")"
(cd "$scratch/run" && "$python" - "$scratch/venv" "$version" <<'PY'
import sys, dizevizi, importlib.metadata as md
venv, version = sys.argv[1], sys.argv[2]
assert dizevizi.__file__.startswith(venv), "imported %s, not the wheel's" % dizevizi.__file__
assert md.version("dizevizi") == version, "wheel version %s, library %s" % (md.version("dizevizi"), version)
PY
)

# The tests in a mirror of the tree whose python/ holds the tests and the
# examples but not the package, so that only the installed one can be
# imported. The test that pip-installs the package from its sources is left
# out: installing the wheel replaces it here.
mirror="$scratch/run/tree"
mkdir -p "$mirror/python"
for entry in "$root"/*; do
    case "$(basename "$entry")" in python|build) ;; *) ln -s "$entry" "$mirror/" ;; esac
done
for entry in tests examples; do
    [ -d "$root/python/$entry" ] && cp -r "$root/python/$entry" "$mirror/python/"
done
(cd "$scratch/run" && DIZEVIZI_LIBRARY_PATH="$libraries" "$python" -m pytest -q -p no:cacheprovider \
    -k "not pip_installs" "$mirror/python/tests")
echo "check_wheel: $(basename "$wheel") works installed"
