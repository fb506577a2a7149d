#include "drivers/et/CRuvOr_ET.h"

namespace RuvOr {

CRuvOr_ET::CRuvOr_ET() : CRuvOr_ET(dizevizi::PortMapOfDriver(dizevizi::DRIVER_ID_ET)) {}

CRuvOr_ET::CRuvOr_ET(const dizevizi::PortMap& ports) : CRuvOr_BoxBase(ports, msg::kVsgPort) {}

int CRuvOr_ET::Connect(const char* serialNumber, duvedHndl* tester) {
    return BoxConnect(serialNumber, tester, dizevizi::DRIVER_ID_ET, "ET", msg::kNoEtModel);
}

}  // namespace RuvOr
