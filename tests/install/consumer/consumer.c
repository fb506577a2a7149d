/* Reads the version text and calls the initialisation without a tester
 * handle, through the installed header and library only. */
#include <stdio.h>
#include <string.h>

#include "DIzevIzi.h"

int main(void) {
    char version[100];
    int rc = HXEXT_GetVersion(version, (int)sizeof version);
    if (rc != 0 || strncmp(version, "DIzevIzi: 1.8.", 14) != 0) {
        fprintf(stderr, "HXEXT_GetVersion returned %d\n", rc);
        return 1;
    }
    rc = HXEXT_Init(NULL);
    if (rc != 2) {
        fprintf(stderr, "HXEXT_Init(NULL) returned %d, not 2\n", rc);
        return 1;
    }
    printf("%s", version);
    return 0;
}
