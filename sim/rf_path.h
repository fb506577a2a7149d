// The RF path between tester and DUT ports: which DUT port each box channel
// or tester port reaches, and the level every port really sees in each step
// of the applied step table.
#pragma once

#include <vector>

#include "sequencer.h"

namespace sim {

class Firmware;

// DUT port (0..3) behind box channel `ch`, or -1.
int DutPortOfChannel(const Firmware& fw, unsigned ch);
// Box channel the analyser reaches through tester port `testerPort`, or -1.
int ChannelOfTesterPort(const Firmware& fw, int testerPort);

// The applied table as the sequencer plays it: up to the first empty record.
std::vector<PlannedStep> ReceivePlan(const Firmware& fw);
std::vector<PlannedStep> TransmitPlan(const Firmware& fw);

// Power the analyser sees from the DUTs outside a sequence, dBm.
double SingleCapturePowerDbm(const Firmware& fw);

constexpr double kNoSignalDbm = -120.0;

}  // namespace sim
