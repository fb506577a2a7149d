#include "commands/adaptive_settings.h"

namespace bench_tool {

SearchSettings SearchSettingsOf(const Options& options) {
    const SweepOptions& s = options.sweep;
    const SensitivityOptions& a = options.sensitivity;
    SearchSettings settings;
    settings.fromDbm = s.single.start;
    settings.toDbm = s.single.stop;
    settings.model.limit = s.perLimit / 100.0;
    settings.model.fixedScaleDb = a.widthDb > 0.0 ? WaterfallScaleDb(a.widthDb) : 0.0;
    settings.precisionDb = a.precisionDb;
    settings.maxPackets = a.maxPackets;
    settings.maxRounds = a.maxRounds;
    settings.searchStepDb = a.searchStepDb;
    settings.searchPackets = a.searchPackets;
    return settings;
}

VerifySettings VerifySettingsOf(const Options& options) {
    const VerifyOptions& v = options.verify;
    VerifySettings settings;
    settings.limitDbm = v.limitDbm;
    settings.goodPer = options.sweep.perLimit / 100.0;
    settings.badPer = v.badFactor * settings.goodPer;
    settings.risk = v.riskPercent / 100.0;
    settings.maxPackets = v.maxPackets;
    settings.scaleDb = WaterfallScaleDb(v.widthDb);
    return settings;
}

}  // namespace bench_tool
