# Writes OUT: the module-definition file IN (as GNU ld writes it, EXPORTS
# only) with the LIBRARY line naming DLL first, which other tools require.
file(READ ${IN} exports)
file(WRITE ${OUT} "LIBRARY \"${DLL}\"\n${exports}")
