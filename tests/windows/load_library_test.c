/* Loads DIzevIzi.dll by name, as station software does, and finds every
 * function the public header declares under its plain, undecorated name. */
#include <stdio.h>
#include <windows.h>

#include "export_names.h"

int main(void) {
    HMODULE dll = LoadLibraryA("DIzevIzi.dll");
    if (dll == NULL) {
        printf("LoadLibrary(DIzevIzi.dll) failed: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    int missing = 0;
    size_t count = sizeof kExportNames / sizeof kExportNames[0];
    for (size_t i = 0; i < count; ++i) {
        if (GetProcAddress(dll, kExportNames[i]) == NULL) {
            printf("missing export: %s\n", kExportNames[i]);
            ++missing;
        }
    }
    printf("%u of %u exports found\n", (unsigned)(count - (size_t)missing), (unsigned)count);
    FreeLibrary(dll);
    return missing == 0 ? 0 : 1;
}
