/* The checks of the C caller programs: each failure is printed with the
 * simulator's last error, and checks_passed() gives the exit status. */
#ifndef C_CHECKS_H
#define C_CHECKS_H

#include <stdio.h>

#include "DIzevIziSim.h"

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s (last error: \"%s\")\n", what, DZSIM_LastError());
        ++failures;
    }
}

static void check_code(int got, int want, const char* what) {
    if (got != want) {
        fprintf(stderr, "FAILED: %s: code %d, expected %d (last error: \"%s\")\n", what, got, want,
                DZSIM_LastError());
        ++failures;
    }
}

/* Prints the outcome of the program `what`; its exit status. */
static int checks_passed(const char* what) {
    printf("%s: %s\n", what, failures == 0 ? "all checks passed" : "checks failed");
    return failures == 0 ? 0 : 1;
}

#endif /* C_CHECKS_H */
