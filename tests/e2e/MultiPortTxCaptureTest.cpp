// Transmit capture sequences on the four-port box models: every step is set up
// on the box with the step's expected DUT power as its channel's gain, and the
// capture holds one stretch per step at the level that gain lets through.
#include "firmware.h"
#include "station.h"

namespace e2e {
namespace {

constexpr int kSteps = 3;
const int kCaptureUs[kSteps] = {400, 300, 200}, kCount[kSteps] = {2, 1, 3};

// Builds, initiates and finishes a capture of kSteps steps on `port`: the
// code of a failing initiation (nothing is armed then), else the finish's.
int CaptureSequence(const double expected[kSteps], int port) {
    const int zero[kSteps] = {0, 0, 0};
    EXPECT_EQ(
        HXEXT_MpsTxSequenceBuild(expected, kCaptureUs, zero, zero, kCount, kSteps, port, -20.0), 0);
    const int initiated = HXEXT_MpsInitiateCapture();
    if (initiated != 0) return initiated;
    return HXEXT_MpsFinishCapture();
}

TEST(MultiPortTxCaptureTest, EveryStepIsCapturedThroughTheGainOfItsExpectedPower) {
    struct Case {
        const char* name;
        double dutDbm;
        double expected[kSteps];
        // The box takes gains from -127.5 to 0 dB. It refuses a set-up with a
        // positive gain; the driver still adds the step and plays it with
        // index 0 (no attenuation), read from the refusal's text.
        bool refused;
    };
    const Case cases[] = {
        {"weak DUT, gains the box can set", -10.0, {-10.0, -13.5, -20.0}, false},
        {"DUT at +15 dBm, gains above 0 dB", 15.0, {15.0, 12.0, 9.0}, true},
    };
    for (sim::Bench preset : {sim::Bench::mimo(), sim::Bench::zelb()})
        for (const Case& c : cases)
            for (int port : {kPort1, kPort2}) {
                sim::Bench bench = preset;
                for (sim::DutPort& d : bench.dut) d.txPowerDbm = c.dutDbm;
                Station station(bench);
                ASSERT_EQ(station.Initialize(), 0);
                station.tester->vsaSettings->vsaPort->enabled = 1;
                const std::string where = std::string(c.name) + ", model " +
                                          std::to_string(station.modelType) + ", port " +
                                          std::to_string(port);
                ASSERT_EQ(CaptureSequence(c.expected, port), 0) << where;

                double gainOffset[kSteps] = {9.0, 9.0, 9.0};
                ASSERT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(gainOffset, kSteps), 0);
                const unsigned ch = port == kPort1 ? 0 : 1;
                const sim::Firmware& fw = station.tester->firmware();
                const double freqMHz = fw.box.channel(ch).freqMHz;
                const double dutPower = c.dutDbm + bench.dut[ch].txErrorDb;
                size_t from = 0;
                for (int k = 0; k < kSteps; ++k) {
                    const uint8_t index =
                        c.refused ? 0 : sim::AttenuatorBox::IndexForGain(c.expected[k]);
                    const size_t n = static_cast<size_t>(kCaptureUs[k] * kCount[k]);
                    const double atTester = CapturePowerDbm(*station.tester, from, n);
                    EXPECT_NEAR(atTester, dutPower + fw.box.ActualGainDb(ch, freqMHz, index), 1e-6)
                        << where << ", step " << k;
                    // The gain offset is the channel's real gain: taken from the
                    // capture, it leaves the DUT's power.
                    EXPECT_NEAR(atTester - gainOffset[k], dutPower, 0.006)
                        << where << ", step " << k;
                    from += n;
                }
                EXPECT_EQ(static_cast<size_t>(station.tester->captureData->length[0]), from)
                    << where;
            }
}

// The same faults as on the ET: a capture that cannot complete ends with 6
// within its wait, a rejected table with the download's code before anything
// is armed, and the next capture is not refused as one still running.
TEST(MultiPortTxCaptureTest, CaptureThatCannotCompleteFails) {
    const double expected[kSteps] = {-10.0, -10.0, -10.0};
    for (const sim::Bench& preset : {sim::Bench::mimo(), sim::Bench::zelb()})
        for (int fault = 0; fault < 2; ++fault) {
            sim::Bench bench = preset;
            if (fault == 0) bench.faults.sequenceNeverFinishes = true;
            if (fault == 1) bench.faults.rejectDownload = true;
            Station station(bench);
            ASSERT_EQ(station.Initialize(), 0);
            const uint64_t before = OsMonotonicMs();
            EXPECT_EQ(CaptureSequence(expected, kPort1), fault == 0 ? 6 : -104)
                << "fault " << fault;
            EXPECT_LT(OsMonotonicMs() - before, 40000u);
            EXPECT_NE(HXEXT_MpsInitiateCapture(), 23);
        }
}

}  // namespace
}  // namespace e2e
