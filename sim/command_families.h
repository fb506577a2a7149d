// One handler per command family of the firmware; the dispatch table in
// firmware.cpp maps command prefixes to them.
#pragma once

#include "command_parser.h"

namespace sim {

class Firmware;

using FamilyHandler = int (*)(Firmware&, const Command&, Reply&);

// "L1_VSA_REG_*", "L1_VSG_REG_*": the analyser and generator register files.
int HandleRegisterCommand(Firmware& fw, const Command& c, Reply& reply);
// "L1_SAMPLING_*": DAC period counter and the trigger gap time-out.
int HandleSamplingCommand(Firmware& fw, const Command& c, Reply& reply);
// "L2_*" mode commands and "SYS_RUN_*".
int HandleModeCommand(Firmware& fw, const Command& c, Reply& reply);
// "AB_*": the attenuator box.
int HandleBoxCommand(Firmware& fw, const Command& c, Reply& reply);
// "DBG_AB_EPR_*": the box's EEPROM.
int HandleEepromCommand(Firmware& fw, const Command& c, Reply& reply);
// "PD_DEV_*", "PD_DAC_*", "L1_PD_REG_*": the power detector.
int HandleDetectorCommand(Firmware& fw, const Command& c, Reply& reply);
// "MPS_DAT_*", "PD_MP_DATA_*": step-table downloads, apply and read-back.
int HandleDownloadCommand(Firmware& fw, const Command& c, Reply& reply);
// The data text of a download: hex digits followed by its done command.
int HandleDownloadData(Firmware& fw, const std::string& text, Reply& reply);

// Shared argument checks of the families.
// Exactly `count` values after '='.
bool HasValues(const Command& c, size_t count);
// Anything after the name: an address part or an '='.
bool HasArguments(const Command& c);
// Address part `i` as a number (false when missing or malformed).
bool AddressNumber(const Command& c, size_t i, uint32_t& out);

}  // namespace sim
