#include "ruvor/et/CRuvOr_MIMO.h"

#include "models/model_table.h"
#include "ruvor/et/et_sequence_ops.h"

namespace RuvOr {

// The MIMO records a VSG port outside LEFT/RIGHT as a plain hardware error.
CRuvOr_MIMO::CRuvOr_MIMO() : CRuvOr_EtCommon(msg::kInvalidPortFour, msg::kHwControl) {}

int CRuvOr_MIMO::Connect(const char* serialNumber, duvedHndl* tester) {
    return EtConnect(*this, hw, serialNumber, tester, 3, "MIMO", msg::kNoMimoModel);
}

int CRuvOr_MIMO::PortIndexGet(int port) {
    return dizevizi::ChannelOf(dizevizi::PortMapOfDriver(dizevizi::DRIVER_MODEL_MIMO), port);
}

}  // namespace RuvOr
