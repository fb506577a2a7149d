// Hands a tester handle of the installed tester library to the installed
// library: the handle type the header declares and the one the tester library
// defines must be the same.
#include <cstdio>

#include "DIzevIzi.h"
#include "duved.h"

int main() {
    duvedHndl tester;
    int rc = HXEXT_Init(&tester);
    if (rc != 0) {
        std::fprintf(stderr, "HXEXT_Init returned %d\n", rc);
        return 1;
    }
    return 0;
}
