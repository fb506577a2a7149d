#!/bin/bash
# Installs the Debian packages the build and the tests need, those missing
# only; packages given as arguments are added to the list
# (scripts/fuzz.sh: clang; scripts/check-format.sh: clang-format).
set -euo pipefail

packages=(cmake g++ make binutils googletest libgtest-dev libgmock-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev
          # the bench tool's records against their schema, its HTML page in a browser
          python3-jsonschema chromium
          # the C# bindings' station program: compiled with mcs, run under mono
          mono-mcs mono-runtime
          # the line's results store: SQLite, PostgreSQL (server for the tests) and Python's client
          libsqlite3-dev libpq-dev postgresql python3-psycopg2
          # localedef, for the decimal-comma locale the locale tests run in
          locales "$@")

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: no dpkg here; install by hand: ${packages[*]}" >&2
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    "${as_root[@]}" apt-get update -q </dev/null
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}" </dev/null
fi

# The tests run a station in a locale that writes "2412,00" for 2412.00:
# de_DE.UTF-8, made once (a few seconds) where it is missing.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "install-deps: making the locale de_DE.UTF-8"
    "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
