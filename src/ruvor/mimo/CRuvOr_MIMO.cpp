#include "ruvor/mimo/CRuvOr_MIMO.h"

namespace RuvOr {

// The MIMO records a VSG port outside LEFT/RIGHT as a plain hardware error.
CRuvOr_MIMO::CRuvOr_MIMO() : CRuvOr_EtCommon(dizevizi::DRIVER_MODEL_MIMO, msg::kHwControl) {}

int CRuvOr_MIMO::Connect(const char* serialNumber, duvedHndl* tester) {
    return BoxConnect(serialNumber, tester, 3, "MIMO", msg::kNoMimoModel);
}

}  // namespace RuvOr
