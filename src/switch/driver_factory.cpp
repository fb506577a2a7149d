// RuvOr_Create: makes the one driver object of the process for a driver id.
#include <new>

#include "channel/logger_switch.h"
#include "drivers/et/CRuvOr_ET.h"
#include "drivers/mimo/CRuvOr_MIMO.h"
#include "drivers/pb/CRuvOr_PB.h"
#include "switch/active_driver.h"
#include "switch/ruvor_flat.h"

namespace RuvOr {

namespace {

// New driver object of a valid driver id with the given port map; null when
// memory runs out.
CRuvOr* NewDriver(dizevizi::DriverId driver, const dizevizi::PortMap& ports) {
    switch (driver) {
        case dizevizi::DRIVER_ID_PB:
            return new (std::nothrow) CRuvOr_PB(ports);
        case dizevizi::DRIVER_ID_ET:
            return new (std::nothrow) CRuvOr_ET(ports);
        default:
            return new (std::nothrow) CRuvOr_MIMO(ports);
    }
}

int Create(int* handle, unsigned driver, const dizevizi::PortMap& ports) {
    // A null handle variable would leave the caller no way to reach the driver.
    if (handle == nullptr) return RUVOR_ERROR_NULL_POINTER;
    *handle = 0;
    if (driver == dizevizi::DRIVER_ID_NONE || driver >= dizevizi::DRIVER_ID_LIMIT)
        return RUVOR_ERROR_INVALID_ARGUMENT;
    // One driver object at a time: the one held before goes first.
    RuvOr_Destroy(1);
    activeDriver = NewDriver(static_cast<dizevizi::DriverId>(driver), ports);
    if (activeDriver == nullptr) return RUVOR_ERROR_CREATE_FAILED;
    *handle = 1;
    return RUVOR_SUCCESS;
}

}  // namespace

int RuvOr_Create(int* handle, unsigned driver) {
    // An id outside the table finds no ports and is refused by Create.
    return Create(handle, driver,
                  dizevizi::PortMapOfDriver(static_cast<dizevizi::DriverId>(driver)));
}

int RuvOr_CreateForModel(int* handle, const dizevizi::ModelRow& row) {
    return Create(handle, row.driver, *row.ports);
}

void RuvOr_ResetForTests() {
    RuvOr_Destroy(1);  // any non-zero handle reaches the driver
    LoggerSwitchesReset();
}

}  // namespace RuvOr
