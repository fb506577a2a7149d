/* A caller built the way an MSVC toolchain builds one: the C runtime left out
 * (the entry point is ours), linked under /SAFESEH against DIzevIzi.lib. It
 * returns 0 when the version call through the import library works. */
#include "DIzevIzi.h"

int mainCRTStartup(void) {
    char version[128];
    if (HXEXT_GetVersion(version, (int)sizeof version) != 0) return 1;
    return version[0] == 'D' ? 0 : 2;
}
