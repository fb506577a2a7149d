/*
 * Passes the ET's own constants to the shared code that does construction and connecting.
 */
#include "ruvor/et/CRuvOr_ET.h"

namespace RuvOr {

CRuvOr_ET::CRuvOr_ET() : CRuvOr_EtCommon(dizevizi::DRIVER_MODEL_ET, msg::kVsgPort) {}

int CRuvOr_ET::Connect(const char* serialNumber, duvedHndl* tester) {
    return BoxConnect(serialNumber, tester, 2, "ET", msg::kNoEtModel);
}

}  // namespace RuvOr
