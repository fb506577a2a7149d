#!/bin/sh
# A Wine without 32-bit support runs nothing and reports success for every
# program; the canary returns 7, and only a real run can give that back.
"$(dirname "$0")/wine-run.sh" "$1"
rc=$?
if [ "$rc" -ne 7 ]; then
    echo "Wine canary returned $rc instead of 7: 32-bit Windows programs do not run here" >&2
    exit 1
fi
echo "Wine canary returned 7"
