// Receiver PER sweeps on the simulated DUTs find each port's sensitivity.
#include <cmath>

#include "firmware.h"
#include "sweeps.h"

namespace e2e {
namespace {

TEST(RxSweepTest, GenericSweepFindsEveryPortOfTheFourPortModels) {
    for (sim::Bench bench : {sim::Bench::mimo(), sim::Bench::zelb()}) {
        Station station(bench);
        ASSERT_EQ(station.Initialize(), 0);
        ASSERT_EQ(GenericSweep(kAround6Mbps, 0xF), 0);
        for (int p = 0; p < 4; ++p) {
            double crossing = TenPercentCrossing(ReadCurve(Reader::Generic, p, p));
            EXPECT_NEAR(crossing, bench.SensitivityDbm(p, kSegment6Mbps), 0.5) << "port " << p;
        }
    }
}

TEST(RxSweepTest, EtSweepFindsBothPorts) {
    const int ports[] = {kPort1, kPort2};
    for (int p = 0; p < 2; ++p) {
        Station station(sim::Bench::et());
        ASSERT_EQ(station.Initialize(), 0);
        double triggerMin = 0.0;
        ASSERT_EQ(EtSweep(kAround6Mbps, ports[p], &triggerMin), 0);
        EXPECT_LT(triggerMin, -30.0);  // from the calibration's detector floor
        double crossing = TenPercentCrossing(ReadCurve(Reader::Et, 0, p));
        EXPECT_NEAR(crossing, station.tester->bench().SensitivityDbm(p, kSegment6Mbps), 0.5);
    }
}

// One sequence with an entry on each port: every step must be regulated on
// its own port's attenuator, whichever port the last step used.
TEST(RxSweepTest, EtSweepWithEntriesOnBothPortsFindsEach) {
    for (bool port2First : {false, true}) {
        Station station(sim::Bench::et());
        ASSERT_EQ(station.Initialize(), 0);
        const Sweep& s = kAround6Mbps;
        const int segment[] = {s.segment, s.segment}, packets[] = {s.packets, s.packets};
        const double start[] = {s.start, s.start}, stop[] = {s.stop, s.stop};
        double step[] = {s.step, s.step};
        const int dutPort[] = {port2First ? kPort2 : kPort1, port2First ? kPort1 : kPort2};
        ASSERT_EQ(HXEXT_MpsRxPer_ET(segment, start, stop, step, packets, dutPort, 2, -25.0, nullptr,
                                    false),
                  0);
        for (int entry = 0; entry < 2; ++entry) {
            const int p = dutPort[entry] - kPort1;
            double crossing = TenPercentCrossing(ReadCurve(Reader::Et, entry, p));
            EXPECT_NEAR(crossing, station.tester->bench().SensitivityDbm(p, kSegment6Mbps), 0.5)
                << "entry " << entry << ", port " << p;
        }
    }
}

TEST(RxSweepTest, PbSweepFindsBothPortsWithinItsBudget) {
    const int ports[] = {kPort1, kPort2};
    for (int p = 0; p < 2; ++p) {
        Station station(sim::Bench::pb());
        ASSERT_EQ(station.Initialize(), 0);
        ASSERT_EQ(PbSweep(kAround54Mbps, ports[p]), 0);
        std::vector<PerPoint> curve = ReadCurve(Reader::Pb, 0, p);
        double crossing = TenPercentCrossing(curve);
        EXPECT_NEAR(crossing, station.tester->bench().SensitivityDbm(p, kSegment54Mbps), 0.5);
    }
}

// The same sweep with and without a port offset, on identical stations: the
// reported port levels move by exactly the offset.
std::vector<PerPoint> CurveWithOffset(const sim::Bench& bench, double offset, bool generic) {
    Station station(bench);
    EXPECT_EQ(station.Initialize(), 0);
    EXPECT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(offset, 0.0, 0.0, 0.0), 0);
    EXPECT_EQ(generic ? GenericSweep(kAround6Mbps, 0x1) : EtSweep(kAround6Mbps, kPort1), 0);
    return ReadCurve(generic ? Reader::Generic : Reader::Et, 0, 0);
}

TEST(RxSweepTest, PortOffsetsMoveTheReportedLevelsByExactlyTheOffset) {
    const double offset = 2.0;
    // The generic sweep adds the offset to the port's gain: the DUT really
    // gets it, so its sensitivity is found where it was. An ideal box keeps
    // the gain errors of both runs equal.
    sim::Bench ideal = sim::Bench::mimo();
    ideal.boxErrorScale = 0.0;
    std::vector<PerPoint> plain = CurveWithOffset(ideal, 0.0, true);
    std::vector<PerPoint> moved = CurveWithOffset(ideal, offset, true);
    ASSERT_EQ(plain.size(), moved.size());
    for (size_t k = 0; k < plain.size(); ++k)
        EXPECT_NEAR(moved[k].levelDbm - plain[k].levelDbm, offset, 1e-9);
    EXPECT_NEAR(TenPercentCrossing(moved), ideal.SensitivityDbm(0, kSegment6Mbps), 0.5);

    // The ET sequence plays each port's target plus its offset, as the
    // reader reports it: the DUT's sensitivity is found where it is, not
    // moved by the offset.
    sim::Bench et = sim::Bench::et();
    et.boxErrorScale = 0.0;
    plain = CurveWithOffset(et, 0.0, false);
    moved = CurveWithOffset(et, offset, false);
    ASSERT_EQ(plain.size(), moved.size());
    for (size_t k = 0; k < plain.size(); ++k)
        EXPECT_NEAR(moved[k].levelDbm - plain[k].levelDbm, offset, 0.01);
    EXPECT_NEAR(TenPercentCrossing(moved), et.SensitivityDbm(0, kSegment6Mbps), 0.5);
    EXPECT_NEAR(TenPercentCrossing(plain), et.SensitivityDbm(0, kSegment6Mbps), 0.5);
}

TEST(RxSweepTest, InstrumentFaultsGiveThePromisedCodes) {
    struct Case {
        const char* name;
        sim::Bench bench;
        int expected;
        bool generic;
    };
    sim::Bench etHang = sim::Bench::et();
    etHang.faults.sequenceNeverFinishes = true;
    sim::Bench mimoHang = sim::Bench::mimo();
    mimoHang.faults.sequenceNeverFinishes = true;
    sim::Bench etRejects = sim::Bench::et();
    etRejects.faults.rejectDownload = true;
    sim::Bench mimoRejects = sim::Bench::mimo();
    mimoRejects.faults.rejectDownload = true;
    const Case cases[] = {
        {"ET sequence never finishes", etHang, 1115, false},
        {"MIMO sequence never finishes", mimoHang, 1115, true},
        {"ET download rejected", etRejects, -104, false},
        {"MIMO download rejected", mimoRejects, -104, true},
    };
    for (const Case& c : cases) {
        Station station(c.bench);
        ASSERT_EQ(station.Initialize(), 0) << c.name;
        uint64_t before = OsMonotonicMs();
        int rc = c.generic ? GenericSweep(kAround6Mbps, 0x1) : EtSweep(kAround6Mbps, kPort1);
        EXPECT_EQ(rc, c.expected) << c.name;
        EXPECT_LT(OsMonotonicMs() - before, 40000u) << c.name;
    }
}

// Kept in sequence mode, later sweeps skip reset and enter and still play.
TEST(RxSweepTest, PbSweepsKeptInSequenceModeKeepMeasuring) {
    Station station(sim::Bench::pb());
    ASSERT_EQ(station.Initialize(), 0);
    ASSERT_EQ(HXEXT_DBG_KeepVsaVsgInSequenceMode(1), 0);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(PbSweep(kAround54Mbps, kPort1), 0) << "run " << run;
        EXPECT_NEAR(TenPercentCrossing(ReadCurve(Reader::Pb, 0, 0)),
                    station.tester->bench().SensitivityDbm(0, kSegment54Mbps), 0.5)
            << "run " << run;
    }
}

// Spoiled replies anywhere in a sweep never crash or hang the library: the
// sweep ends within its wait with a code. A box setup answered without its
// numbers is refused: by the ET's load (-115), by the MIMO's step add (14).
TEST(RxSweepTest, SpoiledRepliesEndSweepsWithACode) {
    struct Case {
        sim::Bench bench;
        const char* prefix;
        bool generic;
        int code;  // 0: any code of the switch layer, 1115 or 0
    };
    const Case cases[] = {
        {sim::Bench::et(), "PD_MP_DATA_GET", false, 0},
        {sim::Bench::et(), "DBG_AB_EPR", false, 0},
        {sim::Bench::et(), "AB_MLT_SETUP", false, -115},
        {sim::Bench::et(), "L1_PD_REG_GET", false, 0},
        {sim::Bench::mimo(), "AB_MLT_SETUP", true, 14},
        {sim::Bench::mimo(), "PD_MP_DATA", true, 0},
        {sim::Bench::et(), "", false, 0},
    };
    for (const Case& c : cases)
        for (sim::ReplyFault fault : {sim::ReplyFault::Empty, sim::ReplyFault::Garbled}) {
            Station station(WithSpoiledReplies(c.bench, fault, c.prefix));
            uint64_t before = OsMonotonicMs();
            if (station.Initialize() != 0) continue;
            int rc = c.generic ? GenericSweep(kAround6Mbps, 0x3) : EtSweep(kAround6Mbps, kPort1);
            EXPECT_LT(OsMonotonicMs() - before, 40000u) << c.prefix;
            if (c.code != 0)
                EXPECT_EQ(rc, c.code) << c.prefix;
            else
                EXPECT_TRUE(rc == 0 || rc == 1115 || rc < 0) << c.prefix << " gave " << rc;
        }
}

// The PB can run a transmit capture inside its receive sequence: both play.
TEST(RxSweepTest, PbSweepWithACaptureInsideMeasuresAndCaptures) {
    Station station(sim::Bench::pb());
    ASSERT_EQ(station.Initialize(), 0);
    station.tester->vsaSettings->vsaPort->enabled = 1;
    const double expected[] = {15.0, 15.0};
    const int captureUs[] = {100, 200}, zero[] = {0, 0}, count[] = {2, 1};
    ASSERT_EQ(HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 2, kPort1, -20.0),
              0);
    ASSERT_EQ(HXEXT_DBG_EnableVsaSequenceInVsgSequence(1), 0);
    ASSERT_EQ(PbSweep(kAround54Mbps, kPort1), 0);
    EXPECT_NEAR(TenPercentCrossing(ReadCurve(Reader::Pb, 0, 0)),
                station.tester->bench().SensitivityDbm(0, kSegment54Mbps), 0.5);
    ASSERT_NE(station.tester->captureData, nullptr);
    ASSERT_EQ(station.tester->captureData->length[0], 400);
    const sim::DutPort& dut = station.tester->bench().dut[0];
    EXPECT_NEAR(CapturePowerDbm(*station.tester, 0, 400), dut.txPowerDbm + dut.txErrorDb, 1e-9);
}

TEST(RxSweepTest, PbFaults) {
    sim::Bench rejects = sim::Bench::pb();
    rejects.faults.rejectDownload = true;
    Station rejecting(rejects);
    ASSERT_EQ(rejecting.Initialize(), 0);
    EXPECT_EQ(PbSweep(kAround54Mbps, kPort1), -104);

    sim::Bench noMiddleware = sim::Bench::pb();
    noMiddleware.faults.failCommandPrefix = "rare_vsg_init";
    Station failing(noMiddleware);
    ASSERT_EQ(failing.Initialize(), 0);
    EXPECT_EQ(PbSweep(kAround54Mbps, kPort1), 14);

    // When the PB sweep's budget runs out it collects what was played and
    // says that the plan was not played to its end; the step cut short
    // reads as not measured.
    sim::Bench hangs = sim::Bench::pb();
    hangs.faults.sequenceNeverFinishes = true;
    Station hanging(hangs);
    ASSERT_EQ(hanging.Initialize(), 0);
    EXPECT_EQ(PbSweep(kAround54Mbps, kPort1), 1115);
    int sent[200] = {}, received[200] = {}, steps = 0;
    double level[200][4], p1[200], p2[200], per[200];
    ASSERT_EQ(HXEXT_MpsGetRxPerResults_PB(0, level, sent, received, p1, p2, per, &steps), 0);
    ASSERT_EQ(steps, 10);
    EXPECT_EQ(sent[0], 300);
    EXPECT_EQ(sent[9], 0);
    EXPECT_EQ(per[9], 100.0);
}

TEST(RxSweepTest, FreeRunningEtSweepPlaysUntilStopped) {
    Station station(sim::Bench::et());
    ASSERT_EQ(station.Initialize(), 0);
    double step = 1.0;
    int dutPort = kPort1;
    ASSERT_EQ(HXEXT_MpsRxPer_ET(&kAround6Mbps.segment, &kAround6Mbps.start, &kAround6Mbps.stop,
                                &step, &kAround6Mbps.packets, &dutPort, 1, -25.0, nullptr, true),
              0);
    int status = 0;
    EXPECT_FALSE(station.tester->TxDone(&status));  // the sequence plays on after the call
    EXPECT_EQ(HXEXT_MpsRxPer_Stop_ET(), 0);
    EXPECT_TRUE(station.tester->TxDone(&status));
}

TEST(RxSweepTest, EtPortAttenuationReportsTheBoxError) {
    Station station(sim::Bench::et());
    ASSERT_EQ(station.Initialize(), 0);
    double gain = -20.0;
    ASSERT_EQ(HXEXT_MpsSetAttn(2412.0, kPort2, &gain), 0);
    const sim::AttenuatorBox& box = station.tester->firmware().box;
    EXPECT_DOUBLE_EQ(box.channel(3).requestedGainDb, -20.0);
    EXPECT_NEAR(gain, box.GainErrorDb(3) + 20.0, 0.006);  // error minus the gain read back
}

}  // namespace
}  // namespace e2e
