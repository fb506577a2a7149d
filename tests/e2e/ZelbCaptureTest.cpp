// Transmitter captures: sequences through the switch, single captures, the
// Zelb switch capture, and the generator's segment playback and CW output.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "firmware.h"
#include "station.h"

namespace e2e {
namespace {

// The same switch capture with and without the adapter's attenuation
// correction: each port's stretch differs by that port's deviation from the
// nominal 17 dB, so that the corrected one reads the DUT's power through
// the nominal attenuation.
TEST(ZelbCaptureTest, ZelbSwitchCaptureCorrectsEachPortSegment) {
    const int ports[] = {1, 3, 4};
    const size_t perPort = 500;
    double corrected[3] = {}, plain[3] = {};
    for (bool correction : {true, false}) {
        sim::Bench bench = sim::Bench::zelb();
        if (!correction) bench.serial = bench.boxSerial = "HXA00311";
        Station station(bench);
        ASSERT_EQ(station.Initialize(), 0);
        ASSERT_EQ(station.modelType, 3);
        ASSERT_EQ(HXEXT_ZelbSetupSwitchCapture(1, perPort * 1e-6, ports, 3), 0);
        ASSERT_EQ(station.tester->captureData->length[0], static_cast<int>(3 * perPort));
        for (int j = 0; j < 3; ++j)
            (correction ? corrected : plain)[j] =
                CapturePowerDbm(*station.tester, j * perPort, perPort);
    }
    const sim::Bench bench = sim::Bench::zelb();
    for (int j = 0; j < 3; ++j) {
        int p = ports[j] - 1;
        double actual = 17.0 + bench.zelbAttnDeviationDb[p];
        EXPECT_NEAR(plain[j], bench.dut[p].txPowerDbm + bench.dut[p].txErrorDb - actual, 1e-9);
        EXPECT_NEAR(corrected[j] - plain[j], actual - 17.0, 1e-9);
        EXPECT_NEAR(corrected[j], bench.dut[p].txPowerDbm + bench.dut[p].txErrorDb - 17.0, 1e-9);
    }
}

TEST(ZelbCaptureTest, ZelbSerialAndAttenuation) {
    Station zelb(sim::Bench::zelb());
    ASSERT_EQ(zelb.Initialize(), 0);
    char serial[32] = {};
    EXPECT_EQ(HXEXT_ZelbGetSerialNumber(serial, sizeof serial), 0);
    EXPECT_STREQ(serial, "ZELB0007");
    double gainError = 99.0;
    EXPECT_EQ(HXEXT_ZelbSetAtta(kPort2, 20.0, &gainError), 0);
    const sim::AttenuatorBox& box = zelb.tester->firmware().box;
    EXPECT_DOUBLE_EQ(box.channel(1).requestedGainDb, -20.0);
    EXPECT_NEAR(gainError, box.GainErrorDb(1), 0.005);
    EXPECT_EQ(HXEXT_ZelbPrintDebug(true), 0);

    Station mimo(sim::Bench::mimo());
    ASSERT_EQ(mimo.Initialize(), 0);
    EXPECT_EQ(HXEXT_ZelbGetSerialNumber(serial, sizeof serial), 10);
    const int ports[] = {1};
    EXPECT_EQ(HXEXT_ZelbSetupSwitchCapture(1, 1e-4, ports, 1), 8);  // no adapter to enable
}

}  // namespace
}  // namespace e2e
