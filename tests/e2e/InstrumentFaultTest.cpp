// Instrument faults met by the transmit captures and by sweeps whose commands
// the firmware refuses: each ends with a code within its wait, never a hang.
#include <cstdio>
#include <fstream>

#include "firmware.h"
#include "sweeps.h"

namespace e2e {
namespace {

// The longest wait of a procedure (30 s of polling) with room to spare.
constexpr uint64_t kLongestWaitMs = 40000;

// A one-step transmit capture on RUVOR_PORT_1 of a DUT sending at `dutDbm`,
// triggered at -20 dBm: the code of a failing initiation (which leaves no
// capture to finish), else that of the finish.
int OneStepCapture(double dutDbm) {
    const double expected[] = {dutDbm};
    const int captureUs[] = {300}, zero[] = {0}, count[] = {1};
    EXPECT_EQ(HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort1, -20.0),
              0);
    const int initiated = HXEXT_MpsInitiateCapture();
    if (initiated != 0) {
        EXPECT_EQ(HXEXT_MpsFinishCapture(), 24);
        return initiated;
    }
    return HXEXT_MpsFinishCapture();
}

TEST(InstrumentFaultTest, TransmitCaptureThatCannotCompleteEndsWithACode) {
    struct Case {
        const char* name;
        sim::Bench bench;
        double dutDbm;
        int expected;  // a rejected table is not armed: the download's code
    };
    sim::Bench pbRejects = sim::Bench::pb(), etRejects = sim::Bench::et();
    pbRejects.faults.rejectDownload = etRejects.faults.rejectDownload = true;
    sim::Bench pbHangs = sim::Bench::pb();
    pbHangs.faults.sequenceNeverFinishes = true;
    // Without a calibration every trigger level is raised to the box's
    // lowest level as it stands before any calibration (1e-9 dBm): a DUT
    // below it never triggers.
    sim::Bench etErased = sim::Bench::et(), mimoErased = sim::Bench::mimo();
    etErased.eeprom = mimoErased.eeprom = sim::EepromContent::Erased;
    const Case cases[] = {
        {"PB download rejected", pbRejects, 15.0, -104},
        {"ET download rejected", etRejects, 15.0, -104},
        {"PB sequence never finishes", pbHangs, 15.0, 6},
        {"PB download refused", WithFailingCommands(sim::Bench::pb(), "MPS_DAT_"), 15.0, -104},
        {"ET download refused", WithFailingCommands(sim::Bench::et(), "PD_MP_DATA_DL"), 15.0, -104},
        // The driver reports the refused detector voltage (-115) before anything is armed.
        {"ET trigger level refused", WithFailingCommands(sim::Bench::et(), "PD_DAC_SET"), 15.0,
         -115},
        {"ET uncalibrated, DUT below 0 dBm", etErased, -10.0, 6},
        {"MIMO uncalibrated, DUT below 0 dBm", mimoErased, -10.0, 6},
    };
    for (const Case& c : cases) {
        sim::Bench bench = c.bench;
        for (sim::DutPort& d : bench.dut) d.txPowerDbm = c.dutDbm;
        Station station(bench);
        ASSERT_EQ(station.Initialize(), 0) << c.name;
        station.tester->vsaSettings->vsaPort->enabled = 1;
        const uint64_t before = OsMonotonicMs();
        EXPECT_EQ(OneStepCapture(c.dutDbm), c.expected) << c.name;
        EXPECT_LT(OsMonotonicMs() - before, kLongestWaitMs) << c.name;
        // The next initiation is not refused as one already running.
        EXPECT_NE(HXEXT_MpsInitiateCapture(), 23) << c.name;
    }
}

// Spoiled replies of the commands a transmit capture reads: the capture
// completes or fails with 6, within its wait. A box setup answered without
// its numbers is refused: by the ET's load (-115), by the MIMO's step add (14).
TEST(InstrumentFaultTest, SpoiledRepliesEndTransmitCapturesWithACode) {
    struct Case {
        sim::Bench bench;
        const char* prefix;
        int code;  // 0: completes, or fails with 6
    };
    const Case cases[] = {
        {sim::Bench::et(), "PD_DAC_GET", 0},
        {sim::Bench::et(), "L1_PD_REG_GET", 0},
        {sim::Bench::et(), "PD_MP_DATA_DL", 0},
        {sim::Bench::et(), "AB_MLT_SETUP", -115},
        {sim::Bench::mimo(), "AB_MLT_SETUP", 14},
        {sim::Bench::mimo(), "PD_MP_DATA_DL", 0},
        {sim::Bench::pb(), "MPS_DAT_", 0},
        {sim::Bench::pb(), "L1_", 0},
        {sim::Bench::et(), "", 0},
    };
    for (const Case& c : cases)
        for (sim::ReplyFault fault : {sim::ReplyFault::Empty, sim::ReplyFault::Garbled}) {
            Station station(WithSpoiledReplies(c.bench, fault, c.prefix));
            if (station.Initialize() != 0) continue;
            station.tester->vsaSettings->vsaPort->enabled = 1;
            const uint64_t before = OsMonotonicMs();
            const int rc = OneStepCapture(15.0);
            if (c.code != 0)
                EXPECT_EQ(rc, c.code) << c.prefix;
            else
                EXPECT_TRUE(rc == 0 || rc == 6) << c.prefix << " gave " << rc;
            EXPECT_LT(OsMonotonicMs() - before, kLongestWaitMs) << c.prefix;
        }
}

// Sweeps whose instrument refuses one command family: a refused download
// gives the download code, a refused box setup the ET's load code (-115) or
// the MIMO's step-add code (14), any other refusal ends the sweep with a code
// within its wait.
TEST(InstrumentFaultTest, RefusedCommandsEndSweepsWithACode) {
    enum class Kind { Generic, Et, Pb };
    struct Case {
        Kind kind;
        sim::Bench preset;
        const char* prefix;
        int code;  // 0: any code of the switch layer, 1115 or 0
    };
    const Case cases[] = {
        {Kind::Et, sim::Bench::et(), "PD_MP_DATA_DL", -104},
        {Kind::Generic, sim::Bench::mimo(), "PD_MP_DATA_DL", -104},
        {Kind::Pb, sim::Bench::pb(), "MPS_DAT_", -104},
        {Kind::Et, sim::Bench::et(), "L1_PD_REG_SET", 0},
        {Kind::Et, sim::Bench::et(), "AB_MLT_SETUP", -115},
        {Kind::Et, sim::Bench::et(), "PD_MP_DATA_GET", 0},
        {Kind::Et, sim::Bench::et(), "L2_", 0},
        {Kind::Generic, sim::Bench::mimo(), "AB_MLT_SETUP", 14},
        {Kind::Generic, sim::Bench::mimo(), "PD_MP_DATA_SET", 0},
        {Kind::Pb, sim::Bench::pb(), "L1_VSG_REG_SET", 0},
        {Kind::Pb, sim::Bench::pb(), "rare_vsg_get_table", 0},
    };
    for (const Case& c : cases) {
        Station station(WithFailingCommands(c.preset, c.prefix));
        ASSERT_EQ(station.Initialize(), 0) << c.prefix;
        const uint64_t before = OsMonotonicMs();
        int rc = 0;
        switch (c.kind) {
            case Kind::Generic:
                rc = GenericSweep(kAround6Mbps, 0x3);
                break;
            case Kind::Et:
                rc = EtSweep(kAround6Mbps, kPort1);
                break;
            case Kind::Pb:
                rc = PbSweep(kAround54Mbps, kPort1);
                break;
        }
        EXPECT_LT(OsMonotonicMs() - before, kLongestWaitMs) << c.prefix;
        if (c.code != 0)
            EXPECT_EQ(rc, c.code) << c.prefix;
        else
            EXPECT_TRUE(rc == 0 || rc == 1115 || rc < 0) << c.prefix << " gave " << rc;
    }
}

// A PB segment playback that never ends plays on until it is stopped.
TEST(InstrumentFaultTest, PlaybackThatNeverEndsIsStopped) {
    sim::Bench bench = sim::Bench::pb();
    bench.faults.sequenceNeverFinishes = true;
    Station station(bench);
    ASSERT_EQ(station.Initialize(), 0);
    station.tester->vsgSettings->vsgPort->port = kPort1;
    const char* commandFile = "sim_e2e_fault_commands.txt";
    std::ofstream(commandFile, std::ios::binary) << "SYS_RUN_SETUP\r\n";
    char wave[] = "multi_segment.wave", commands[] = "sim_e2e_fault_commands.txt";
    ASSERT_EQ(HXEXT_LoadMultiSegmentWaveFile(wave, commands), 0);
    std::remove(commandFile);
    ASSERT_EQ(HXEXT_VsgSingleSegmentPlay(7, 10), 0);  // 10 x 206 us
    OsSleep(1000);
    int status = 0;
    EXPECT_FALSE(station.tester->TxDone(&status));
    EXPECT_EQ(HXEXT_VsgSingleSegmentStop(), 0);
    EXPECT_TRUE(station.tester->TxDone(&status));
}

// Detection connects whatever the calibration EEPROM holds; the sweep does
// not depend on the calibration.
TEST(InstrumentFaultTest, EtSweepMeasuresWithEveryCalibrationContent) {
    for (sim::EepromContent content : {sim::EepromContent::Erased, sim::EepromContent::Version1,
                                       sim::EepromContent::UnknownVersion}) {
        sim::Bench bench = sim::Bench::et();
        bench.eeprom = content;
        Station station(bench);
        ASSERT_EQ(station.Initialize(), 0);
        ASSERT_EQ(EtSweep(kAround6Mbps, kPort2), 0) << static_cast<int>(content);
        EXPECT_NEAR(TenPercentCrossing(ReadCurve(Reader::Et, 0, 1)),
                    bench.SensitivityDbm(1, kSegment6Mbps), 0.5)
            << static_cast<int>(content);
    }
}

}  // namespace
}  // namespace e2e
