#include "frame/model_limits.h"

#include "frame/library_state.h"

namespace dizevizi {

namespace {

ModelLimits limits[kModelTypeCount] = {};

constexpr ModelLimits kLimitsTable[kModelTypeCount] = {
    /* none */ {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    /* PB   */ {-999.99, -999.99, -999.99, -999.99, -999.99, 0.0, 0.0},
    /* ET   */ {-40.0, -10.0, 4.0, -60.0, -30.0, 12.0, 60.0},
    /* Zelb */ {-40.0, -10.0, 0.0, -60.0, -30.0, 17.0, 65.0},
    /* MM   */ {-40.0, 0.0, 10.0, -60.0, -20.0, 19.0, 67.0},
};

bool HasAttenuatorHardware(int modelType) {
    return modelType == MODEL_ET || modelType == MODEL_ZELB || modelType == MODEL_MM;
}

}  // namespace

const ModelLimits& ModelLimitsOf(int modelType) {
    if (modelType < 0 || modelType >= kModelTypeCount) return limits[MODEL_NONE];
    return limits[modelType];
}

void ModelLimitsSetUp() {
    for (int i = 0; i < kModelTypeCount; ++i) limits[i] = kLimitsTable[i];
}

void ModelLimitsResetForTests() {
    for (ModelLimits& m : limits) m = ModelLimits{};
}

double VsgLevelForTarget(double targetDbm) {
    const int modelType = State().modelType;
    if (!HasAttenuatorHardware(modelType)) return targetDbm;
    const ModelLimits& m = limits[modelType];
    // Written so that a target that is not a number falls through to the top level.
    if (targetDbm <= m.levelThresholdLow) return m.vsgLevelLow;
    if (targetDbm <= m.levelThresholdMid) return m.vsgLevelMid;
    return m.vsgLevelHigh;
}

}  // namespace dizevizi
