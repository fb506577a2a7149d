/*
 * Cuts a capture into equal stretches, computes a power for each and words a note for the
 * incomplete ones. StepPowers starts with every step as NoData and changes only those the capture
 * reaches; StepPowerNote then reads the kind and the sample count.
 */
#include "tx/step_power.h"

#include <algorithm>
#include <cmath>

#include "duved.h"
#include "report/text_format.h"

namespace bench_tool {

size_t CaptureSamples(const DuvedCaptureData* data) {
    // A negative length has to become 0 before the cast, since size_t would turn it into a huge
    // count.
    if (data == nullptr || data->real[0] == nullptr || data->imag[0] == nullptr) return 0;
    return data->length[0] > 0 ? static_cast<size_t>(data->length[0]) : 0;
}

std::vector<StepPower> StepPowers(const DuvedCaptureData* data, size_t perStep, size_t steps) {
    const size_t length = CaptureSamples(data);
    std::vector<StepPower> powers(steps);
    for (size_t s = 0; s < steps && perStep > 0; ++s) {
        const size_t first = s * perStep;
        if (first >= length) break;
        // With 250 samples and perStep 100, the third step gets samples 200 to 249, so 50 of them,
        // and a fourth would start at 300 and stay NoData.
        const size_t end = std::min(length, first + perStep);
        double sum = 0.0;
        for (size_t i = first; i < end; ++i)
            sum += data->real[0][i] * data->real[0][i] + data->imag[0][i] * data->imag[0][i];
        StepPower& p = powers[s];
        p.samples = end - first;
        if (sum > 0.0) {
            p.kind = StepPower::Kind::Measured;
            // Divides by the samples present, not by perStep, so a shortened stretch does not read
            // too low.
            p.dbm = 10.0 * std::log10(sum / static_cast<double>(p.samples));
        } else {
            p.kind = StepPower::Kind::NoSignal;
        }
    }
    return powers;
}

std::string StepPowerNote(const StepPower& p, int step, size_t perStep, size_t captured) {
    switch (p.kind) {
        case StepPower::Kind::NoData:
            // An empty capture is reported once, for all steps.
            if (captured == 0) return std::string();
            return TextFormat(
                "step %d: no data, the capture holds %zu samples and ends before the step's "
                "(from sample %zu)",
                step, captured, perStep * static_cast<size_t>(step - 1));
        case StepPower::Kind::NoSignal:
            return TextFormat("step %d: no signal, every sample of its capture is zero", step);
        case StepPower::Kind::Measured:
            break;
    }
    if (p.samples >= perStep) return std::string();
    return TextFormat("step %d: measured on %zu of its %zu samples, the capture ends early", step,
                      p.samples, perStep);
}

}  // namespace bench_tool
