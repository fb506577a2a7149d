/*
 * Holds one constant row per model type, from which detection, the choice of driver and the
 * receiver plan limits are read. A row is found by using the model type as an index, so the rows
 * must stand in the order of the HXEXT_MODEL_* values. Rows point to the port maps above them and
 * may share one. The functions at the end look up rows and port maps, falling back to the "none"
 * entries, and derive plan limits from a row.
 */
#include "models/model_table.h"

#include "codes/ruvor_errors.h"

namespace dizevizi {

namespace {

constexpr PortMap kNoPorts = {{}, 0, nullptr, {}};
constexpr PortMap kPbPorts = {{{RUVOR_PORT_1, 0}, {RUVOR_PORT_2, 0}},
                              2,
                              RuvOr::msg::kInvalidPortTwo,
                              {nullptr, nullptr, RuvOr::msg::kPbPort3, RuvOr::msg::kPbPort4}};
// Channels need not follow port numbers: the second port sits on channel 3, so code must go
// through ChannelOf rather than subtract one.
constexpr PortMap kEtPorts = {{{RUVOR_PORT_1, 0}, {RUVOR_PORT_2, 3}},
                              2,
                              RuvOr::msg::kInvalidPortTwo,
                              {nullptr, nullptr, RuvOr::msg::kEtPort3, RuvOr::msg::kEtPort4}};
constexpr PortMap kFourPorts = {
    {{RUVOR_PORT_1, 0}, {RUVOR_PORT_2, 1}, {RUVOR_PORT_3, 2}, {RUVOR_PORT_4, 3}},
    4,
    RuvOr::msg::kInvalidPortFour,
    {}};

constexpr double kPbNone = -999.99;  // the PB switch has no VSG levels of its own

}  // namespace

// Detection applies the rows' serial rules in this order; a later match
// overrides an earlier one.
const ModelRow kModels[kModelTypeCount] = {
    {HXEXT_MODEL_NONE,
     "none",
     "none",
     nullptr,
     {},
     DRIVER_ID_NONE,
     &kNoPorts,
     0,
     HXEXT_RX_SWEEP_GENERIC,
     {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
     {0.0, 110.0},
     {false, false, false, false, false, false}},
    {HXEXT_MODEL_PB,
     "PB",
     "PB switch",
     "HXP",
     {},
     DRIVER_ID_PB,
     &kPbPorts,
     kPbSequencerSteps,
     HXEXT_RX_SWEEP_PB,
     {kPbNone, kPbNone, kPbNone, kPbNone, kPbNone, 0.0, 0.0},
     {15.0, 120.0},
     {false, false, false, false, true, false}},
    {HXEXT_MODEL_ET,
     "ET",
     "ET switch",
     nullptr,
     {{"HXEX", false, false}, {"HXT", false, false}},
     DRIVER_ID_ET,
     &kEtPorts,
     kBoxSequencerSteps,
     HXEXT_RX_SWEEP_ET,
     {-40.0, -10.0, 4.0, -60.0, -30.0, 12.0, 60.0},
     {},
     {true, true, true, true, false, false}},
    {HXEXT_MODEL_ZELB,
     "Zelb",
     "Zelb adapter",
     nullptr,
     {{"ZELB", false, true}, {"HXA00311", true, false}},
     DRIVER_ID_MIMO,
     &kFourPorts,
     kBoxSequencerSteps,
     HXEXT_RX_SWEEP_GENERIC,
     {-40.0, -10.0, 0.0, -60.0, -30.0, 17.0, 65.0},
     {},
     {true, false, false, false, false, true}},
    {HXEXT_MODEL_MIMO,
     "MIMO",
     "four-port MIMO hardware",
     nullptr,
     {{"HXMM", false, true},
      {"HXEX0412", true, true},
      {"HXEX2617", true, true},
      {"HXEX2667", true, true}},
     DRIVER_ID_MIMO,
     &kFourPorts,
     kBoxSequencerSteps,
     HXEXT_RX_SWEEP_GENERIC,
     {-40.0, 0.0, 10.0, -60.0, -20.0, 19.0, 67.0},
     {},
     {true, false, false, false, false, false}},
};

// Only the first `count` entries are compared, so the unused, zero-filled ones can never match. On
// the ET map RUVOR_PORT_2 gives 3.
int ChannelOf(const PortMap& map, int port) {
    for (int i = 0; i < map.count; ++i)
        if (map.ports[i].port == port) return map.ports[i].channel;
    return RuvOr::RUVOR_PORT_INVALID_INDEX;
}

// Always yields a usable row, so callers need no null check.
const ModelRow& ModelRowOf(int modelType) {
    if (modelType < 0 || modelType >= kModelTypeCount) return kModels[HXEXT_MODEL_NONE];
    return kModels[modelType];
}

// The smallest attenuation is always in the path, so it lowers the top level. Attenuations from 12
// to 60 give a spread of 60 - 12 + 1 = 49.
LevelLimits BoxLevelLimits(const ModelLimits& vsg) {
    return {vsg.vsgLevelHigh - vsg.attenuationMin, vsg.attenuationMax - vsg.attenuationMin + 1.0};
}

// A row with an attenuator box ignores its `plan` entry, which may therefore stay empty.
LevelLimits PlanLimitsOf(const ModelRow& row) {
    return row.does.attenuatorBox ? BoxLevelLimits(row.vsg) : row.plan;
}

// The first row with the driver decides. The Zelb and MIMO rows share DRIVER_ID_MIMO, which works
// because both point to kFourPorts; rows sharing a driver must keep sharing their map.
const PortMap& PortMapOfDriver(DriverId driver) {
    for (const ModelRow& row : kModels)
        if (row.driver == driver) return *row.ports;
    return kNoPorts;
}

}  // namespace dizevizi
