// The model table's facts for callers: names, DUT ports, receiver sweep and
// plan limits of each model type, read from its row.
#include <cmath>

#include "DIzevIzi.h"
#include "models/model_table.h"

namespace dizevizi {
namespace {

constexpr const char* kUnknownModel = "unknown";

// The row of a model type, or null outside the table.
const ModelRow* RowOf(int modelType) {
    // Both bounds matter because the type is used as an index: -1 and kModelTypeCount give null,
    // where ModelRowOf would give the "none" row instead.
    if (modelType < 0 || modelType >= kModelTypeCount) return nullptr;
    return &kModels[modelType];
}

}  // namespace
}  // namespace dizevizi

using dizevizi::RowOf;

// Valid types run from 0 to this count less one; the "none" row is counted too.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelTypeCount(void) {
    return dizevizi::kModelTypeCount;
}

extern "C" DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_ModelName(int modelType) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    return row != nullptr ? row->name : dizevizi::kUnknownModel;
}

extern "C" DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_ModelDescription(int modelType) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    return row != nullptr ? row->description : dizevizi::kUnknownModel;
}

// 0 is ambiguous: the "none" row has no ports either.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelPortCount(int modelType) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    return row != nullptr ? row->ports->count : 0;
}

// DUT ports count from 1, hence the index less one. The result is the switch's port identifier,
// not its channel: port 2 of the ET row gives RUVOR_PORT_2, although its channel is 3. The "none"
// row refuses every port since its count is 0.
extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelPortId(int modelType, int dutPort) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    if (row == nullptr || dutPort < 1 || dutPort > row->ports->count)
        return RUVOR_ERROR_INVALID_ARGUMENT;
    return row->ports->ports[dutPort - 1].port;
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelHasPortGains(int modelType) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    return row != nullptr && row->does.attenuatorBox ? 1 : 0;
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelRxSweep(int modelType) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    return row != nullptr ? row->rxSweep : RUVOR_ERROR_INVALID_ARGUMENT;
}

// Reads the row directly, so the answer is the same before and after detection, unlike
// LevelLimitsOf. NAN marks an unknown type; it compares unequal even to itself, so a caller has to
// test for it with isnan.
extern "C" DIZEVIZI_API double DIZEVIZI_CALL HXEXT_ModelMaxLevel(int modelType) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    return row != nullptr ? dizevizi::PlanLimitsOf(*row).maxDutLevel : NAN;
}

extern "C" DIZEVIZI_API double DIZEVIZI_CALL HXEXT_ModelLevelSpan(int modelType) {
    const dizevizi::ModelRow* row = RowOf(modelType);
    return row != nullptr ? dizevizi::PlanLimitsOf(*row).allowedSpread : NAN;
}
