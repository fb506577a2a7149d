// A simulated station behind the C API: the simulator's configuration, and
// the tester built from it when its handle is first handed out. Fields the
// simulator reads only when it is built are fixed from then on; the others
// act on the running tester.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "DIzevIziSim.h"
#include "field_table.h"
#include "simulated_tester.h"

struct DZSIM_Station {
public:
    explicit DZSIM_Station(const sim::Bench& preset);
    ~DZSIM_Station();

    bool started() const { return tester_ != nullptr; }
    // What the fields act on now.
    simapi::FieldTarget Target();
    // The tester, built on the first call.
    sim::SimulatedTester& Tester();

private:
    sim::Bench bench_;
    // Generator and analyser settings given before the tester exists.
    DuvedVsgPort vsgPort_;
    DuvedVsaPort vsaPort_;
    double vsgFreqHz_;
    double vsaFreqHz_;
    std::map<std::string, std::string> faultTexts_;
    std::unique_ptr<sim::SimulatedTester> tester_;
};
