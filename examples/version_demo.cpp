// Opens a tester handle, hands it to the library and prints what the library
// reports about itself. The handle here is the tester library's handle with
// no instrument behind it, so the tester's error text says so.
#include <cstdio>

#include "DIzevIzi.h"
#include "duved.h"

int main() {
    duvedHndl tester;
    int rc = HXEXT_Init(&tester);
    std::printf("HXEXT_Init: %d\n", rc);
    if (rc != 0) return 1;

    char version[128];
    rc = HXEXT_GetVersion(version, static_cast<int>(sizeof version));
    std::printf("HXEXT_GetVersion: %d\n%s", rc, version);
    if (rc != 0) return 1;

    tester.SetTxRx();  // no instrument: fails and leaves its reason in the handle
    std::printf("tester error text: %s\n", HXEXT_GetDUvedHndlLastErrMsg());
    return 0;
}
