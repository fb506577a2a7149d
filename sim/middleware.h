// The tester library's sequence middleware for the PB switch: per-step
// frequency and level requests ("rare_vsg_*", "rare_vsa_*") and the power
// regulation tables it computes from them ("rare_*_get_table").
//
// Table columns (ten per row, row i = step i+1): 0 step, 1 frequency (Hz),
// 2 requested level (dBm), 3 regulation code, 4 and 5 as below, 9 validity
// (1 = the step can be regulated).
//  - Generator: the regulation stage attenuates the generator level down to
//    the step level: code = whole dB, column 5 = the rest in hundredths of a
//    dB, column 4 = a check word (0x8000 + step) the firmware verifies.
//  - Analyser: the analyser is set to the lowest step level (written into the
//    handle's VSA rfAmplDb); louder steps are attenuated by code whole dB and
//    column 4 is the step's gain, -code dB.
#pragma once

#include <string>
#include <vector>

#include "duved.h"

namespace sim {

class Middleware {
public:
    static constexpr int kMaxSteps = 128;
    static constexpr int kColumns = 10;
    static constexpr double kMaxGeneratorAttenuationDb = 120.0;
    static constexpr double kMaxAnalyserAttenuationDb = 60.0;

    // Runs one command. `generatorLevelDbm` is the applied VSG level;
    // `handle` receives the tables and the analyser start level. Returns 0 or
    // a non-zero status (unknown command, step or value out of range).
    int Execute(const std::string& name, int step, double value, double generatorLevelDbm,
                duvedHndl& handle);

    // Level a PB receive step plays at, from its merged regulation fields; a
    // step whose check word does not belong to it is not regulated at all.
    static double RegulatedLevelDbm(double generatorLevelDbm, unsigned stepNumber, unsigned code,
                                    unsigned fine, unsigned check);

private:
    struct StepRequest {
        bool hasFreq = false, hasLevel = false;
        double freqHz = 0.0, levelDbm = 0.0;
    };
    int SetStep(std::vector<StepRequest>& steps, int step, double value, int what);
    void GeneratorTable(double generatorLevelDbm, duvedHndl& handle);
    void AnalyserTable(duvedHndl& handle);

    std::vector<StepRequest> generator_, analyser_;
    std::vector<double> generatorTable_, analyserTable_;
};

}  // namespace sim
