// Reads one test entry of the PER results through one of the exported readers.
#pragma once

#include "DIzevIzi.h"
#include "procedures/rx/per_results_store.h"

// Holds the return code and all outputs of one reader call. The start values, -1 for steps and
// zero elsewhere, let a test see whether a refused call wrote anything.
struct PerReadout {
    enum Reader { kGeneric, kPb, kEt };

    int rc = 0;
    int steps = -1;
    double level[dizevizi::kPerMaxSteps][4] = {};
    int sent[dizevizi::kPerMaxSteps] = {};
    int received[dizevizi::kPerMaxSteps] = {};
    double power1[dizevizi::kPerMaxSteps] = {};
    double power2[dizevizi::kPerMaxSteps] = {};
    double per[dizevizi::kPerMaxSteps] = {};

    // Passes the arrays of a fresh object to the chosen reader. Check rc before using the rest.
    // The generic reader has no power outputs, so power1 and power2 stay zero for it.
    static PerReadout Read(Reader reader, int index) {
        PerReadout r;
        switch (reader) {
            case kGeneric:
                r.rc =
                    HXEXT_MpsGetRxPerResults(index, r.level, r.sent, r.received, r.per, &r.steps);
                break;
            case kPb:
                r.rc = HXEXT_MpsGetRxPerResults_PB(index, r.level, r.sent, r.received, r.power1,
                                                   r.power2, r.per, &r.steps);
                break;
            case kEt:
                r.rc = HXEXT_MpsGetRxPerResults_ET(index, r.level, r.sent, r.received, r.power1,
                                                   r.power2, r.per, &r.steps);
                break;
        }
        return r;
    }
};
