/* A simulated ET station through the installed simulator library and
 * DIzevIzi: detection must find the ET switch. */
#include <stdio.h>

#include "DIzevIzi.h"
#include "DIzevIziSim.h"

int main(void) {
    DZSIM_Station* station = NULL;
    duvedHndl* tester = NULL;
    int model = -1;
    int rc = DZSIM_Create("et", &station);
    if (rc == DZSIM_OK) rc = DZSIM_GetTester(station, &tester);
    if (rc != DZSIM_OK) {
        fprintf(stderr, "simulator: %d %s\n", rc, DZSIM_LastError());
        return 1;
    }
    rc = HXEXT_Init(tester);
    if (rc == 0) rc = HXEXT_MpsInitialize(&model, NULL, 0);
    DZSIM_Destroy(station);
    if (rc != 0 || model != 2) {
        fprintf(stderr, "detection returned %d, model type %d\n", rc, model);
        return 1;
    }
    printf("simulated ET station detected\n");
    return 0;
}
