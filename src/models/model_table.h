// The facts of every switch model, one row per model: how detection knows
// it, which driver runs it, its port map, its VSG and plan limits and what
// its hardware does for captures and sweeps. Code asks a row what the model
// does, never which model it is; adding a model is one row here plus its
// driver.
#pragma once

#include "DIzevIzi.h"

namespace dizevizi {

// Driver ids: the driver class a row runs with (RuvOr_Create's argument)
// and the id that driver reports as its model (ModelInfoGet). They number the
// drivers, not the models (HXEXT_MODEL_*): the MIMO driver runs both the MIMO
// and the Zelb rows. DRIVER_ID_LIMIT and above are refused.
enum DriverId : unsigned {
    DRIVER_ID_NONE = 0,
    DRIVER_ID_PB = 1,
    DRIVER_ID_ET = 2,
    DRIVER_ID_MIMO = 3,
    DRIVER_ID_LIMIT = 4,
};

// A serial-number rule of detection: the serial equals `text` (wholeText) or
// contains it. Null text ends a row's list.
struct SerialRule {
    const char* text;
    bool wholeText;
    bool zelbAttnCorrection;  // Zelb switch captures are corrected by the port attenuation
};
constexpr int kMaxSerialRules = 4;

// Hardware channel of a port identifier.
struct PortChannel {
    int port;     // RUVOR_PORT_*
    int channel;  // index of the driver's channel
};

// The ports a driver's hardware has. A port outside the map is refused with
// -100 and `refusal`; a multi-port step that enables DUT position i the
// hardware lacks is refused with -100 and `positionRefusal[i]` (null where
// the position exists or is passed over).
struct PortMap {
    PortChannel ports[4];
    int count;
    const char* refusal;
    const char* positionRefusal[4];
};

// The channel of `port` in `map`, or RUVOR_PORT_INVALID_INDEX.
int ChannelOf(const PortMap& map, int port);

// VSG output levels the receiver procedures choose from, the target levels
// that select between them, and the attenuation range between VSG and DUT.
struct ModelLimits {
    double vsgLevelLow;        // dBm
    double vsgLevelMid;        // dBm
    double vsgLevelHigh;       // dBm
    double levelThresholdLow;  // dBm, targets up to here take vsgLevelLow
    double levelThresholdMid;  // dBm, targets up to here take vsgLevelMid
    double attenuationMin;     // dB
    double attenuationMax;     // dB
};

// What a receiver plan may ask of a model.
struct LevelLimits {
    double maxDutLevel;    // dBm
    double allowedSpread;  // dB, level range plus the spread of the port offsets
};

// What the model's hardware does.
struct ModelHardware {
    // An attenuator box between VSG and DUT ports: the VSG level is chosen
    // from `vsg`, and the plan limits follow from it.
    bool attenuatorBox;
    // HXEXT_MpsSetAttn sets and reads a port gain of the box.
    bool portGains;
    // Two test heads: a TX capture selects its port on the switch and moves
    // the VSG to the other one.
    bool dualHead;
    // A single capture is corrected for the box on the TX port.
    bool boxCorrectsSingleCapture;
    // A single capture's trigger type 6 is played as 13.
    bool remapsSingleCaptureTrigger;
    // The Zelb adapter functions work on it.
    bool zelbAdapter;
};

struct ModelRow {
    int type;  // HXEXT_MODEL_*
    const char* name;
    const char* description;  // for people: "ET switch", ...
    // Detection: shown by this text in the tester's version text (null: not
    // shown there), else by its serial rules.
    const char* versionMarker;
    SerialRule serials[kMaxSerialRules];
    DriverId driver;
    const PortMap* ports;
    // Sequence steps the driver's sequencer holds (0: no sequencer).
    int sequenceSteps;
    int rxSweep;  // HXEXT_RX_SWEEP_*: the receiver sweep its plans run with
    ModelLimits vsg;
    LevelLimits plan;  // used when the model has no attenuator box
    ModelHardware does;
};

// Steps the sequencers hold: the PB switch's, and the attenuator box
// hardware's (the step tables the command channel downloads).
constexpr int kPbSequencerSteps = 128;
constexpr int kBoxSequencerSteps = 256;

// Rows in model-type order: kModels[t].type == t.
constexpr int kModelTypeCount = 5;
extern const ModelRow kModels[kModelTypeCount];

// The row of a model type; the "none" row for a type outside the table.
const ModelRow& ModelRowOf(int modelType);

// What a receiver plan may ask of a row's model: with an attenuator box the
// highest VSG level less the smallest attenuation, and the attenuation
// range plus 1 dB (BoxLevelLimits of its VSG limits); else the row's fixed
// limits.
LevelLimits BoxLevelLimits(const ModelLimits& vsg);
LevelLimits PlanLimitsOf(const ModelRow& row);

// The port map of the first row that runs a driver class, for a driver made
// without a row; an empty map for a class no row names.
const PortMap& PortMapOfDriver(DriverId driver);

}  // namespace dizevizi
