#include "station.h"

DZSIM_Station::DZSIM_Station(const sim::Bench& preset)
    : bench_(preset),
      vsgFreqHz_(DuvedVsgSettings{}.rfFreqHz),
      vsaFreqHz_(DuvedVsaSettings{}.rfFreqHz) {}

DZSIM_Station::~DZSIM_Station() = default;

simapi::FieldTarget DZSIM_Station::Target() {
    if (!tester_) return {bench_, vsgPort_, vsaPort_, vsgFreqHz_, vsaFreqHz_, faultTexts_};
    return {tester_->bench(),
            *tester_->vsgSettings->vsgPort,
            *tester_->vsaSettings->vsaPort,
            tester_->vsgSettings->rfFreqHz,
            tester_->vsaSettings->rfFreqHz,
            faultTexts_};
}

sim::SimulatedTester& DZSIM_Station::Tester() {
    if (!tester_) {
        // Held locally until the settings are copied, so an exception on the way leaves the
        // station not started.
        auto tester = std::make_unique<sim::SimulatedTester>(bench_);
        *tester->vsgSettings->vsgPort = vsgPort_;
        *tester->vsaSettings->vsaPort = vsaPort_;
        tester->vsgSettings->rfFreqHz = vsgFreqHz_;
        tester->vsaSettings->rfFreqHz = vsaFreqHz_;
        tester_ = std::move(tester);
    }
    return *tester_;
}
