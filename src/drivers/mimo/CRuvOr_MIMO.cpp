#include "drivers/mimo/CRuvOr_MIMO.h"

namespace RuvOr {

// The MIMO records a VSG port outside LEFT/RIGHT as a plain hardware error.
CRuvOr_MIMO::CRuvOr_MIMO() : CRuvOr_MIMO(dizevizi::PortMapOfDriver(dizevizi::DRIVER_ID_MIMO)) {}

CRuvOr_MIMO::CRuvOr_MIMO(const dizevizi::PortMap& ports) : CRuvOr_BoxBase(ports, msg::kHwControl) {}

int CRuvOr_MIMO::Connect(const char* serialNumber, duvedHndl* tester) {
    return BoxConnect(serialNumber, tester, dizevizi::DRIVER_ID_MIMO, "MIMO", msg::kNoMimoModel);
}

}  // namespace RuvOr
