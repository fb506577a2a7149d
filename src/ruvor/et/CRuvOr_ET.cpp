#include "ruvor/et/CRuvOr_ET.h"

namespace RuvOr {

CRuvOr_ET::CRuvOr_ET() : CRuvOr_EtCommon(msg::kInvalidPortTwo, msg::kVsgPort) {}

int CRuvOr_ET::Connect(const char* serialNumber, duvedHndl* tester) {
    return BoxConnect(serialNumber, tester, 2, "ET", msg::kNoEtModel);
}

int CRuvOr_ET::PortIndexGet(int port) {
    if (port == RUVOR_PORT_1) return 0;
    if (port == RUVOR_PORT_2) return 3;
    return RUVOR_PORT_INVALID_INDEX;
}

}  // namespace RuvOr
