// An end-to-end station: a fresh library on a simulated tester, reached only
// through the exported functions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "frame/library_state.h"
#include "os_clock.h"
#include "procedures/library_reset.h"
#include "simulated_tester.h"

namespace e2e {

constexpr int kPort1 = 2;  // RUVOR_PORT_1
constexpr int kPort2 = 3;  // RUVOR_PORT_2

class Station {
public:
    explicit Station(const sim::Bench& bench) {
        dizevizi::LibraryResetForTests();
        OsUseVirtualClock(1000000);
        tester = std::make_unique<sim::SimulatedTester>(bench);
        EXPECT_EQ(HXEXT_Init(tester.get()), 0);
    }
    ~Station() { dizevizi::LibraryResetForTests(); }

    // HXEXT_MpsInitialize; the model type and serial land in the members.
    int Initialize() {
        char serial[64] = "untouched";
        int rc = HXEXT_MpsInitialize(&modelType, serial, sizeof serial);
        this->serial = serial;
        return rc;
    }

    std::unique_ptr<sim::SimulatedTester> tester;
    int modelType = -1;
    std::string serial;
};

// One step of a PER result as a test reads it.
struct PerPoint {
    double levelDbm;
    double perPercent;
};

// Level of 10 % PER, linearly interpolated between the two steps around the
// crossing (levels taken in ascending order); NaN when the curve does not
// cross 10 %.
double TenPercentCrossing(std::vector<PerPoint> curve);

// Points of result entry `test` for DUT port `port` (0..3) of a generic or
// ET sweep (`reader` picks the reader).
enum class Reader { Generic, Pb, Et };
std::vector<PerPoint> ReadCurve(Reader reader, int test, int port);

// Everything a reader gives for one result entry, and its code.
struct PerResults {
    int rc = -1;
    int steps = 0;
    double level[200][4] = {};
    int sent[200] = {}, received[200] = {};
    double power1[200] = {}, power2[200] = {}, per[200] = {};
};
PerResults ReadResults(Reader reader, int test);

// `bench` with commands starting with `prefix` refused by the instrument.
sim::Bench WithFailingCommands(sim::Bench bench, const char* prefix);
// `bench` with the replies of commands starting with `prefix` ("" = all)
// spoiled as `fault` says.
sim::Bench WithSpoiledReplies(sim::Bench bench, sim::ReplyFault fault, const char* prefix);

// Mean power in dBm of capture samples [from, from + count) of the first VSA.
double CapturePowerDbm(const duvedHndl& tester, size_t from, size_t count);

}  // namespace e2e
