/*
 * Copies parsed options into the search and test settings, turning percentages into fractions on
 * the way.
 */
#include "commands/adaptive_settings.h"

namespace bench_tool {

SearchSettings SearchSettingsOf(const Options& options) {
    const SweepOptions& s = options.sweep;
    const SensitivityOptions& a = options.sensitivity;
    SearchSettings settings;
    settings.fromDbm = s.single.start;
    settings.toDbm = s.single.stop;
    settings.model.limit = s.perLimit / 100.0;
    // A width of 0 leaves the scale to be fitted. A width of 6.79 dB gives a scale of about 1, as
    // ln 9 plus ln 99 is 6.79.
    settings.model.fixedScaleDb = a.widthDb > 0.0 ? WaterfallScaleDb(a.widthDb) : 0.0;
    settings.precisionDb = a.precisionDb;
    settings.maxPackets = a.maxPackets;
    settings.maxRounds = a.maxRounds;
    settings.searchStepDb = a.searchStepDb;
    settings.searchPackets = a.searchPackets;
    return settings;
}

SequentialTest SequentialTestOf(const Options& options) {
    // With the defaults, good is 0.1 and bad 0.15.
    const double good = options.sweep.perLimit / 100.0;
    const VerifyOptions& v = options.verify;
    return SequentialTest(good, v.badFactor * good, v.riskPercent / 100.0, v.maxPackets);
}

}  // namespace bench_tool
