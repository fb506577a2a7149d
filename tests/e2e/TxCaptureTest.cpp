// Transmitter captures: sequences through the switch, single captures, the
// Zelb switch capture, and the generator's segment playback and CW output.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "firmware.h"
#include "station.h"

namespace e2e {
namespace {

// Samples per microsecond at the simulator's default capture rate.
constexpr size_t kSamplesPerUs = 1;

// On both ports, with the trigger levels computed from each calibration
// content the box may hold.
TEST(TxCaptureTest, EtSequenceCapturesEveryStepAtTheDutPowerAfterCorrection) {
    const sim::EepromContent contents[] = {
        sim::EepromContent::Version2, sim::EepromContent::Version1, sim::EepromContent::Erased};
    for (sim::EepromContent content : contents)
        for (int port : {kPort1, kPort2}) {
            sim::Bench bench = sim::Bench::et();
            // With the EEPROM erased, the library raises the -20 dBm trigger asked for below to
            // about 0 dBm, so that case completes only while the bench's DUT sends above that
            // level.
            bench.eeprom = content;
            Station station(bench);
            ASSERT_EQ(station.Initialize(), 0);
            const double expected[] = {15.0, 12.0, 9.0, 15.0};
            const int captureUs[] = {500, 300, 400, 200}, gainCode[] = {0, 0, 0, 0};
            const int control[] = {0, 0, 0, 0}, count[] = {2, 3, 1, 4};
            ASSERT_EQ(HXEXT_MpsTxSequenceBuild(expected, captureUs, gainCode, control, count, 4,
                                               port, -20.0),
                      0);
            // Build, initiate and finish must run in this order, and the finish must have returned
            // 0 before the offsets and samples are read below.
            ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
            ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
            double gainOffset[4] = {};
            ASSERT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(gainOffset, 4), 0);

            const int dutPort = port == kPort1 ? 0 : 1;
            // The DUT sends every step at this one power; expected[] only changes how the steps
            // are set up. So a step built for 9 dBm must also come back to this value, not to 9.
            // The DUT's txErrorDb is left out here and has to fit in the 0.5 dB tolerance.
            const double dutPower = station.tester->bench().dut[dutPort].txPowerDbm;
            size_t from = 0;
            // The steps lie back to back in the capture, each captureUs x count microseconds long:
            // 1000, 900, 400 and 800 samples. Step 2 therefore starts at sample 1900, and the
            // capture must end at 3100 with nothing after the last step.
            for (int k = 0; k < 4; ++k) {
                size_t n = static_cast<size_t>(captureUs[k] * count[k]) * kSamplesPerUs;
                double atTester = CapturePowerDbm(*station.tester, from, n);
                EXPECT_NEAR(atTester - gainOffset[k], dutPower, 0.5)
                    << "port " << port << " step " << k;
                from += n;
            }
            EXPECT_EQ(static_cast<size_t>(station.tester->captureData->length[0]), from);
        }
}

TEST(TxCaptureTest, CaptureOfASequenceThatNeverFinishesFails) {
    sim::Bench bench = sim::Bench::et();
    bench.faults.sequenceNeverFinishes = true;
    Station station(bench);
    ASSERT_EQ(station.Initialize(), 0);
    const double expected[] = {15.0};
    const int captureUs[] = {500}, zero[] = {0}, count[] = {1};
    HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort1, -20.0);
    // The fault lies in the playing, not in the download, so arming still succeeds and only the
    // finish reports it.
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    EXPECT_EQ(HXEXT_MpsFinishCapture(), 6);
    EXPECT_EQ(HXEXT_MpsInitiateCapture(), 0);  // a failed finish still ends the capture
}

// The link drops inside a finish, at each of its commands in turn: the
// finish gives a code, and once the link is back the very next capture on
// the same handle measures.
TEST(TxCaptureTest, AfterALinkLossDuringTheFinishTheFirstRetryMeasures) {
    const double expected[] = {15.0};
    const int captureUs[] = {300}, zero[] = {0}, count[] = {1};
    for (const char* preset : {"pb", "et", "mimo"}) {
        for (const char* at : {"ContCapture", "L2_RX_MODE_SYNC=0", "SYS_RUN_ARM", "L1_", "L2_"}) {
            SCOPED_TRACE(std::string(preset) + " drops at " + at);
            sim::Bench bench;
            ASSERT_TRUE(sim::Bench::Preset(preset, bench));
            Station station(bench);
            ASSERT_EQ(station.Initialize(), 0);
            station.tester->vsaSettings->vsaPort->enabled = 1;
            ASSERT_EQ(
                HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort1, -20.0),
                0);
            ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
            station.tester->faults().linkDropsAtPrefix = at;
            const int finished = HXEXT_MpsFinishCapture();
            const bool dropped = station.tester->faults().linkCommandsLeft == 0;
            if (dropped) {
                EXPECT_NE(finished, 0);
            }
            station.tester->faults() = sim::Faults{};
            ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
            EXPECT_EQ(HXEXT_MpsFinishCapture(), 0);
            double offset[1] = {};
            ASSERT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(offset, 1), 0);
            EXPECT_NEAR(CapturePowerDbm(*station.tester, 0, 300) - offset[0],
                        station.tester->bench().dut[0].txPowerDbm, 0.5);
        }
    }
}

// The PB regulates its transmit steps from the middleware's analyser table.
TEST(TxCaptureTest, PbSequenceCapturesEveryStepAtTheDutPowerAfterCorrection) {
    Station station(sim::Bench::pb());
    ASSERT_EQ(station.Initialize(), 0);
    station.tester->vsaSettings->vsaPort->enabled = 1;
    const double expected[] = {15.0, 12.0, 9.0, 15.0};
    const int captureUs[] = {500, 300, 400, 200}, zero[] = {0, 0, 0, 0}, count[] = {2, 3, 1, 4};
    ASSERT_EQ(HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 4, kPort2, -20.0),
              0);
    ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
    ASSERT_EQ(HXEXT_MpsFinishCapture(), 0);
    double gainOffset[4] = {};
    ASSERT_EQ(HXEXT_DBG_GetVsaSequenceStepGainError(gainOffset, 4), 0);
    // The quietest step expects 9 dBm and this one 15, so its offset is 9 - 15 = -6 dB. The
    // samples of step 0 lie 6 dB below the DUT's power, and subtracting -6 in the loop brings them
    // back up.
    EXPECT_EQ(gainOffset[0], -6.0);  // attenuated down to the quietest step
    size_t from = 0;
    for (int k = 0; k < 4; ++k) {
        size_t n = static_cast<size_t>(captureUs[k] * count[k]) * kSamplesPerUs;
        // Index 1 is the DUT port behind kPort2, on which the sequence was built.
        EXPECT_NEAR(CapturePowerDbm(*station.tester, from, n) - gainOffset[k],
                    station.tester->bench().dut[1].txPowerDbm, 0.5)
            << "step " << k;
        from += n;
    }
}

// The power detector triggers each step's capture only when the burst
// reaches the trigger level the library programmed into its DAC.
TEST(TxCaptureTest, CaptureNeedsBurstsAboveTheTriggerLevel) {
    struct Case {
        double triggerDbm;
        int finish;
    };
    // The DUT sends at -30 dBm in both cases. A trigger at -35 lies 5 dB below the burst and
    // fires; one at -20 lies 10 dB above it, never fires, and the finish gives 6.
    const Case cases[] = {{-35.0, 0}, {-20.0, 6}};
    for (const Case& c : cases) {
        sim::Bench bench = sim::Bench::et();
        bench.dut[0].txPowerDbm = -30.0;
        Station station(bench);
        ASSERT_EQ(station.Initialize(), 0);
        const double expected[] = {-30.0};
        const int captureUs[] = {500}, zero[] = {0}, count[] = {1};
        HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort1, c.triggerDbm);
        // Arming succeeds in both cases, as a trigger level that the burst cannot reach shows only
        // in the finish.
        ASSERT_EQ(HXEXT_MpsInitiateCapture(), 0);
        EXPECT_EQ(HXEXT_MpsFinishCapture(), c.finish) << c.triggerDbm;
    }
}

TEST(TxCaptureTest, CwOutputReachesEveryPortAtTheReportedLevel) {
    Station station(sim::Bench::mimo());
    ASSERT_EQ(station.Initialize(), 0);
    ASSERT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 0);
    ASSERT_EQ(station.tester->SetTx(), 0);
    // The CW levels are read through the generic sweep's result reader, which reports them as a
    // single step with one level for each of the four ports.
    double level[200][4];
    int sent[200], received[200], steps = 0;
    double per[200];
    ASSERT_EQ(HXEXT_MpsGetRxPerResults(0, level, sent, received, per, &steps), 0);
    ASSERT_EQ(steps, 1);
    const sim::Firmware& fw = station.tester->firmware();
    for (unsigned ch = 0; ch < 4; ++ch) {
        // What leaves a port is the generator's gain plus the actual gain of that port's box
        // channel. The report must follow this sum closely, while the sum itself may miss the
        // requested -30 dBm by up to 0.5 dB.
        double atPort = fw.applied.vsgPort.rfGainDb + fw.box.ActualGainDb(ch);
        EXPECT_NEAR(level[0][ch], atPort, 0.006) << "port " << ch;
        EXPECT_NEAR(atPort, -30.0, 0.5);
    }

    // The HXEXT calls take no station, and the first one is still in scope here: the expected 21
    // relies on the call reaching the station initialised last.
    Station et(sim::Bench::et());
    ASSERT_EQ(et.Initialize(), 0);
    EXPECT_EQ(HXEXT_MpsSetVsgCW(0, 0, -30.0), 21);  // the ET has two ports only
}

}  // namespace
}  // namespace e2e
