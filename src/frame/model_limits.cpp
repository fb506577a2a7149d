#include "frame/model_limits.h"

#include "frame/library_state.h"

namespace dizevizi {

namespace {
constexpr ModelLimits kNotSetUp = {};
}  // namespace

const ModelRow& CurrentModel() {
    return ModelRowOf(State().modelType);
}

const ModelLimits& ModelLimitsOf(int modelType) {
    if (!State().modelLimitsSetUp) return kNotSetUp;
    return ModelRowOf(modelType).vsg;
}

void ModelLimitsSetUp() {
    State().modelLimitsSetUp = true;
}

LevelLimits LevelLimitsOf(int modelType) {
    const ModelRow& row = ModelRowOf(modelType);
    // Before the first set-up a box model's VSG limits read all zero.
    if (row.does.attenuatorBox && !State().modelLimitsSetUp) return BoxLevelLimits(kNotSetUp);
    return PlanLimitsOf(row);
}

double VsgLevelForTarget(double targetDbm) {
    const int modelType = State().modelType;
    if (!ModelRowOf(modelType).does.attenuatorBox) return targetDbm;
    const ModelLimits& m = ModelLimitsOf(modelType);
    // Written so that a target that is not a number falls through to the top level.
    if (targetDbm <= m.levelThresholdLow) return m.vsgLevelLow;
    // On ET, a target of -45 dBm is above -60 but not above -30, so the level is -10 dBm.
    if (targetDbm <= m.levelThresholdMid) return m.vsgLevelMid;
    return m.vsgLevelHigh;
}

}  // namespace dizevizi
