// The model facts of the attached hardware as the procedures read them: its
// row of the model table, its VSG and plan limits.
#pragma once

#include "models/model_table.h"

namespace dizevizi {

// The row of the model type detection found (the "none" row before).
const ModelRow& CurrentModel();

// The VSG limits of a model type; all zero before the first set-up and for a
// model type outside the table.
const ModelLimits& ModelLimitsOf(int modelType);

// Makes the rows' VSG limits readable (done by each hardware detection).
void ModelLimitsSetUp();

// What a receiver plan may ask of a model type: on models with an
// attenuator box the highest VSG level less the smallest attenuation, and
// the attenuation range plus 1 dB; else the row's fixed limits.
LevelLimits LevelLimitsOf(int modelType);

// The VSG output level for a target level at the DUT port on the current
// model type; the target itself on models without an attenuator box.
double VsgLevelForTarget(double targetDbm);

}  // namespace dizevizi
