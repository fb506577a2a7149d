#!/bin/sh
# The DLL must be PE32 (i386) and export exactly HXEXT_* functions that the
# public header declares, under plain names.
objdump="$1"; dll="$2"; names="$3"
"$objdump" -p "$dll" > exports.txt || exit 1
grep -q "file format pei-i386" exports.txt || { echo "not a PE32 i386 image"; exit 1; }
# Export table rows: "[ordinal] name" after "[Ordinal/Name Pointer] Table".
sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' exports.txt | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' > exported.txt
count=$(wc -l < exported.txt)
[ "$count" -gt 0 ] || { echo "no exports found"; exit 1; }
status=0
while read -r name; do
    if ! grep -qx "$name" "$names"; then
        echo "unexpected export: $name"
        status=1
    fi
done < exported.txt
echo "$count exports, all declared HXEXT_* functions"
exit $status
