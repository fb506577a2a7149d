// Transmitter captures: sequences through the switch, single captures, the
// Zelb switch capture, and the generator's segment playback and CW output.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "firmware.h"
#include "station.h"

namespace e2e {
namespace {

// On both ports, an ideal box and one whose channels err as a real box's
// do: the corrected capture shows the DUT's own power.
TEST(SingleCaptureTest, SingleCaptureOnTheEtIsCorrectedForTheBox) {
    for (double errorScale : {0.0, 1.0})
        for (int port : {kPort1, kPort2}) {
            sim::Bench bench = sim::Bench::et();
            bench.boxErrorScale = errorScale;
            Station station(bench);
            ASSERT_EQ(station.Initialize(), 0);
            const double expected[] = {15.0};
            const int captureUs[] = {100}, zero[] = {0}, count[] = {1};
            HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, port, -20.0);
            // HXEXT_VsaSingleCapture has no port argument, so the port comes from these handle
            // settings and must match the one given to the sequence build.
            station.tester->vsaSettings->vsaPort->port = port;
            station.tester->vsaSettings->vsaPort->enabled = 1;
            ASSERT_EQ(HXEXT_VsaSingleCapture(15.0, 0.002, 6, 0.0, 0), 0);
            // 0.002 s at the simulator's one sample per microsecond gives 2000 samples.
            ASSERT_EQ(station.tester->captureData->length[0], 2000);
            const sim::DutPort& dut = bench.dut[port == kPort1 ? 0 : 1];
            // The tolerance is the same for both error scales, so an uncorrected channel error
            // above 0.02 dB fails the test.
            EXPECT_NEAR(CapturePowerDbm(*station.tester, 0, 2000), dut.txPowerDbm + dut.txErrorDb,
                        0.02)
                << "box error scale " << errorScale << ", port " << port;
        }
}

TEST(SingleCaptureTest, SingleCaptureWithoutSamplesFails) {
    Station station(sim::Bench::pb());
    ASSERT_EQ(station.Initialize(), 0);
    // The second argument is the capture time in seconds; zero leaves nothing to sample.
    EXPECT_EQ(HXEXT_VsaSingleCapture(0.0, 0.0, 6, 0.0, 0), 6);
}

TEST(SingleCaptureTest, PbSegmentPlaysItsPeriodsUntilStopped) {
    Station station(sim::Bench::pb());
    ASSERT_EQ(station.Initialize(), 0);
    const char* commandFile = "sim_e2e_commands.txt";
    {
        // The inner scope closes and flushes the file before the library reads it. Binary mode
        // keeps each \r\n as written on every platform.
        std::ofstream f(commandFile, std::ios::binary);
        f << "L2_TX_MODE_MARKER=3\r\n\r\nSYS_RUN_SETUP\r\n";
    }
    char wave[] = "multi_segment.wave";
    // Must stay the same name as commandFile, which is the file written and removed here.
    char commands[] = "sim_e2e_commands.txt";
    station.tester->vsgSettings->vsgPort->port = kPort1;
    ASSERT_EQ(HXEXT_LoadMultiSegmentWaveFile(wave, commands), 0);
    std::remove(commandFile);
    EXPECT_EQ(station.tester->firmware().modes.txMarker, 3u);

    int status = 0;
    ASSERT_EQ(HXEXT_VsgSingleSegmentPlay(7, 1000), 0);  // 1000 x 206 us
    EXPECT_FALSE(station.tester->TxDone(&status));
    // 100 ms is well short of the 206 ms plan, so the TxDone after the stop is due to the stop.
    OsSleep(100);
    EXPECT_FALSE(station.tester->TxDone(&status));
    ASSERT_EQ(HXEXT_VsgSingleSegmentStop(), 0);
    EXPECT_TRUE(station.tester->TxDone(&status));

    ASSERT_EQ(HXEXT_VsgSingleSegmentPlay(7, 10), 0);
    // Ten periods last 2.06 ms, so after 3 ms playback has ended without a stop.
    OsSleep(3);
    EXPECT_TRUE(station.tester->TxDone(&status));

    station.tester->vsgSettings->vsgPort->port = 1;  // generator off
    EXPECT_EQ(HXEXT_VsgSingleSegmentPlay(7, 10), 12);
}

}  // namespace
}  // namespace e2e
