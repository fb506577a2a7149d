#include "ruvor/mimo/CRuvOr_MIMO.h"

namespace RuvOr {

// The MIMO records a VSG port outside LEFT/RIGHT as a plain hardware error.
CRuvOr_MIMO::CRuvOr_MIMO() : CRuvOr_EtCommon(msg::kInvalidPortFour, msg::kHwControl) {}

int CRuvOr_MIMO::Connect(const char* serialNumber, duvedHndl* tester) {
    return BoxConnect(serialNumber, tester, 3, "MIMO", msg::kNoMimoModel);
}

int CRuvOr_MIMO::PortIndexGet(int port) {
    switch (port) {
        case RUVOR_PORT_1:
            return 0;
        case RUVOR_PORT_2:
            return 1;
        case RUVOR_PORT_3:
            return 2;
        case RUVOR_PORT_4:
            return 3;
        default:
            return RUVOR_PORT_INVALID_INDEX;
    }
}

}  // namespace RuvOr
