// One whole station session through the exported functions on a tester
// handle, for the harnesses that feed a whole station.
#pragma once

#include "duved.h"

// HXEXT_Init on `tester`, detection, and when it succeeds: the generic and
// the model's own PER sweep with their results, attenuation, CW and a TX
// capture sequence.
void FuzzStationSession(duvedHndl& tester);
