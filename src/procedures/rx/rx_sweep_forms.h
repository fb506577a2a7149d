// The forms of the three exported receiver sweeps, read by their entry
// points and by the published sweep facts.
#pragma once

#include "procedures/rx/sweep_form.h"

namespace dizevizi {

extern const SweepForm kRxPerForm;    // HXEXT_MpsRxPer
extern const SweepForm kRxPerPbForm;  // HXEXT_MpsRxPer_PB
extern const SweepForm kRxPerEtForm;  // HXEXT_MpsRxPer_ET

}  // namespace dizevizi
