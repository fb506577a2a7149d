// Per-model limits of the switch hardware: the VSG output levels the receiver
// procedures choose from, the target levels that select between them, and the
// attenuation range between VSG and DUT port.
#pragma once

namespace dizevizi {

struct ModelLimits {
    double vsgLevelLow;        // dBm
    double vsgLevelMid;        // dBm
    double vsgLevelHigh;       // dBm
    double levelThresholdLow;  // dBm, targets up to here take vsgLevelLow
    double levelThresholdMid;  // dBm, targets up to here take vsgLevelMid
    double attenuationMin;     // dB
    double attenuationMax;     // dB
};

constexpr int kModelTypeCount = 5;  // model types 0..4

// The record of a model type; all zero before the first set-up and for a
// model type outside 0..4.
const ModelLimits& ModelLimitsOf(int modelType);

// Fills the records of every model type (done by each hardware detection).
void ModelLimitsSetUp();

// Back to the load values (all zero). Internal: for tests.
void ModelLimitsResetForTests();

// The VSG output level for a target level at the DUT port on the current
// model type; the target itself on models without attenuator hardware.
double VsgLevelForTarget(double targetDbm);

}  // namespace dizevizi
