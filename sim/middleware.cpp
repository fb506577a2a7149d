/*
 * Collects per-step frequency and level requests for generator and analyser and turns them into
 * regulation tables that the handle points to. Execute routes a command by its name: the init
 * commands empty a request list, the set commands fill it through SetStep, and the table commands
 * compute the rows. The tables stay owned by the Middleware object, so the handle's pointers last
 * only until the same table is built again or the object goes away. RegulatedLevelDbm reads the
 * regulation columns back the way GeneratorTable wrote them.
 */
#include "middleware.h"

#include <algorithm>
#include <cmath>

#include "command_parser.h"

namespace sim {

namespace {

enum What { kFreq, kLevel, kTrigger };

// Everything except a frequency is checked against the level range, so trigger levels share the
// limits of requested levels.
bool ValueInRange(int what, double v) {
    if (what == kFreq) return v >= 100e6 && v <= 7e9;
    return v >= -150.0 && v <= 30.0;
}

// Ties a row to its step: step 3 gives 0x8003. Writing and checking both use this function, so a
// row that ends up at another step number is noticed.
unsigned CheckWord(unsigned stepNumber) {
    return 0x8000u + (stepNumber & 0x7FFFu);
}

}  // namespace

int Middleware::SetStep(std::vector<StepRequest>& steps, int step, double value, int what) {
    if (step < 1 || step > kMaxSteps) return kStatusOutOfRange;
    if (!std::isfinite(value) || !ValueInRange(what, value)) return kStatusOutOfRange;
    // The list grows to the highest step seen. Steps skipped on the way exist without requests and
    // later get a row with validity 0.
    if (steps.size() < static_cast<size_t>(step)) steps.resize(static_cast<size_t>(step));
    StepRequest& r = steps[static_cast<size_t>(step - 1)];
    if (what == kFreq) {
        r.hasFreq = true;
        r.freqHz = value;
    } else if (what == kLevel) {
        r.hasLevel = true;
        r.levelDbm = value;
    }
    // A trigger level is range-checked only: no table column depends on it.
    return kStatusOk;
}

int Middleware::Execute(const std::string& name, int step, double value, double generatorLevelDbm,
                        duvedHndl& handle) {
    if (name == "rare_vsg_init") {
        generator_.clear();
        return kStatusOk;
    }
    if (name == "rare_vsa_init") {
        analyser_.clear();
        return kStatusOk;
    }
    if (name == "rare_vsg_set_freq") return SetStep(generator_, step, value, kFreq);
    if (name == "rare_vsg_set_amp") return SetStep(generator_, step, value, kLevel);
    if (name == "rare_vsa_set_freq") return SetStep(analyser_, step, value, kFreq);
    if (name == "rare_vsa_set_amp") return SetStep(analyser_, step, value, kLevel);
    if (name == "rare_vsa_set_trig_level") return SetStep(analyser_, step, value, kTrigger);
    if (name == "rare_vsg_get_table") {
        if (generator_.empty()) return kStatusWrongState;
        GeneratorTable(generatorLevelDbm, handle);
        return kStatusOk;
    }
    if (name == "rare_vsa_get_table") {
        if (analyser_.empty()) return kStatusWrongState;
        AnalyserTable(handle);
        return kStatusOk;
    }
    return kStatusUnknownCommand;
}

void Middleware::GeneratorTable(double generatorLevelDbm, duvedHndl& handle) {
    generatorTable_.assign(generator_.size() * kColumns, 0.0);
    for (size_t i = 0; i < generator_.size(); ++i) {
        const StepRequest& r = generator_[i];
        double* row = &generatorTable_[i * kColumns];
        // A step up to 0.005 dB above the generator level still counts as reachable; its slightly
        // negative attenuation is clamped to 0 before rounding.
        double attenuation = generatorLevelDbm - r.levelDbm;
        bool valid = r.hasFreq && r.hasLevel && attenuation >= -0.005 &&
                     attenuation <= kMaxGeneratorAttenuationDb;
        // Rounding once to whole hundredths keeps both columns consistent: 0 dBm down to -12.34
        // dBm gives 1234, so code 12 and rest 34.
        long hundredths = valid ? std::lround(std::max(attenuation, 0.0) * 100.0) : 0;
        row[0] = static_cast<double>(i + 1);
        row[1] = r.freqHz;
        row[2] = r.levelDbm;
        row[3] = static_cast<double>(hundredths / 100);
        row[4] = static_cast<double>(CheckWord(static_cast<unsigned>(i + 1)));
        row[5] = static_cast<double>(hundredths % 100);
        row[9] = valid ? 1.0 : 0.0;
    }
    handle.vsgTableData = generatorTable_.data();
    handle.vsgTableRows = static_cast<int>(generator_.size());
    handle.vsgTableCols = kColumns;
}

void Middleware::AnalyserTable(duvedHndl& handle) {
    // Start value far above the accepted levels; if it survives the loop, no step has a level and
    // the handle's analyser level is left alone.
    double lowest = 1e9;
    for (const StepRequest& r : analyser_)
        if (r.hasLevel) lowest = std::min(lowest, r.levelDbm);
    analyserTable_.assign(analyser_.size() * kColumns, 0.0);
    for (size_t i = 0; i < analyser_.size(); ++i) {
        const StepRequest& r = analyser_[i];
        double* row = &analyserTable_[i * kColumns];
        // Distance to the quietest step in whole dB: requests of -30 and -10 dBm give codes 0 and
        // 20. Beyond 60 the step is marked invalid.
        long code = r.hasLevel ? std::lround(r.levelDbm - lowest) : 0;
        bool valid = r.hasFreq && r.hasLevel && code <= kMaxAnalyserAttenuationDb;
        row[0] = static_cast<double>(i + 1);
        row[1] = r.freqHz;
        row[2] = r.levelDbm;
        row[3] = valid ? static_cast<double>(code) : 0.0;
        row[4] = valid ? -static_cast<double>(code) : 0.0;
        row[9] = valid ? 1.0 : 0.0;
    }
    handle.vsaTableData = analyserTable_.data();
    handle.vsaTableRows = static_cast<int>(analyser_.size());
    handle.vsaTableCols = kColumns;
    if (lowest < 1e8 && handle.vsaSettings != nullptr && handle.vsaSettings->vsaPort != nullptr)
        handle.vsaSettings->vsaPort->rfAmplDb = lowest;
}

double Middleware::RegulatedLevelDbm(double generatorLevelDbm, unsigned stepNumber, unsigned code,
                                     unsigned fine, unsigned check) {
    if (check != CheckWord(stepNumber)) return generatorLevelDbm;
    return generatorLevelDbm - code - fine / 100.0;
}

}  // namespace sim
