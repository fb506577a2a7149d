#!/bin/bash
# Fails when a file of src/ includes a header of a layer above its own, or
# when the bench tool or the Python package asks which model it runs on or
# holds a port identifier as a number: above the library, model facts come
# from its exports (HXEXT_Model*, HXEXT_RxSweepFact), never from a copy.
# Layers, bottom up, one folder each (a file may include its own layer and
# those below; the public header is below everything):
#   0 codes        result codes and messages
#   1 models       the model table
#   2 channel      command channel, step records, sequencer state
#   3 driver_base  CRuvOr: what every driver shares
#   4 drivers      one folder per driver, and box/ for the box drivers' base
#   5 switch       flat RuvOr_* functions, factory, active driver
#   6 frame        library state, init, detection, limits
#   7 procedures   the exported procedures
set -euo pipefail
cd "$(dirname "$0")/../src"

layers=(codes models channel driver_base drivers switch frame procedures)

layer_of() {
    local folder=${1%%/*} i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$folder" ]; then
            echo "$i"
            return
        fi
    done
    echo "check-layers.sh: no layer for $1" >&2
    exit 2
}

status=0
while IFS= read -r file; do
    own=$(layer_of "$file")
    while IFS= read -r header; do
        [ -f "$header" ] || continue  # a platform or public header
        if [ "$(layer_of "$header")" -gt "$own" ]; then
            echo "src/$file includes $header, a header of a layer above it"
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)

cd ..
# A model type named or compared as a number, or port identifiers as numbers.
tool_facts='HXEXT_MODEL_[A-Z]|RUVOR_PORT_[0-9A-Z]|[mM]odel[A-Za-z_]*(\(\))? *[!=]= *-?[0-9]|\{ *2, *3, *6, *7 *\}'
python_facts='model[a-z_]* *([!=]=|(not +)?in) *[\(\[\{]? *-?[0-9]|\( *2, *3, *6, *7 *\)|PORT_IDS'
if grep -rnE --include='*.cpp' --include='*.h' "$tool_facts" apps; then
    echo "apps/: a model type or port identifier above; ask the library's model facts"
    status=1
fi
if grep -rnE --include='*.py' "$python_facts" python/dizevizi python/examples; then
    echo "python/: a model type or port identifier above; ask the library's model facts"
    status=1
fi
exit $status
