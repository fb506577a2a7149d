/* Calls the library through its public header only, as station software in
 * C does, and checks the version text and the null-handle answers. */
#include <stdio.h>
#include <string.h>

#include "DIzevIzi.h"

/* Runs its checks in sequence and counts the failures instead of stopping at the first, so one run
   reports them all; the count decides the exit status. The empty error text has to be checked
   before HXEXT_Init is called. */
static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    static const char expected[] =
        "DIzevIzi: 1.8.73.1.2 (2010-06-18)\n"
        "ruvor : 0.0.7.2.3 : Jun 18, 2010\n";
    char buffer[100];
    char small[20];
    const char* lastError;

    memset(buffer, 'x', sizeof buffer);
    check(HXEXT_GetVersion(buffer, (int)sizeof buffer) == 0, "GetVersion returns 0");
    check(strcmp(buffer, expected) == 0, "GetVersion gives the two version lines");
    /* 34 characters for the first line and 33 for the second, newlines included. */
    check(strlen(buffer) == 67, "the version text is 67 characters");

    memset(small, 'x', sizeof small);
    check(HXEXT_GetVersion(small, 10) == 1, "a short buffer is refused with 1");
    /* With size 10, nine characters and the terminator fill bytes 0 to 9, so byte 10 keeps its
       'x'. */
    check(strcmp(small, "DIzevIzi:") == 0 && small[10] == 'x',
          "a short buffer is cut, not overrun");
    check(HXEXT_GetVersion(NULL, 100) == 1, "a null buffer is refused with 1");

    lastError = HXEXT_GetDUvedHndlLastErrMsg();
    check(lastError != NULL && lastError[0] == '\0', "empty error text before init");
    check(HXEXT_Init(NULL) == 2, "init without a tester handle returns 2");

    check(strncmp(buffer, "DIzevIzi: " DIZEVIZI_VERSION_STRING ".", 19) == 0,
          "the version text starts with the header's version");
    check(DIZEVIZI_VERSION == DIZEVIZI_VERSION_OF(1, 8, 73, 1) &&
              DIZEVIZI_VERSION > DIZEVIZI_VERSION_OF(1, 8, 72, 99) &&
              DIZEVIZI_VERSION < DIZEVIZI_VERSION_OF(2, 0, 0, 0),
          "the header's version number orders versions");

    if (failures == 0) printf("%s", buffer);
    return failures == 0 ? 0 : 1;
}
