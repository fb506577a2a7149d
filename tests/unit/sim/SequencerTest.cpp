// Downloads are checked like firmware checks them; applied tables play in
// virtual time and answer per-step results.
#include <gtest/gtest.h>

#include "firmware.h"
#include "sim_test_support.h"

using simtest::Ask;
using simtest::DataText;

namespace {

// Sends table downloads, apply commands and register writes to a simulated tester as text, then
// checks the answers, the generator's busy state and the per-step results. A sequence test goes
// through a fixed order: begin, data, apply, mode and register write, then virtual sleeps until
// TxDone turns true. Two further tests skip that path and check the packet error model and the
// middleware's step table directly. The fixture restarts the virtual clock at the same value for
// each test, so long waits cost no real time.
class SequencerTest : public ::testing::Test {
protected:
    void SetUp() override { OsUseVirtualClock(1000000); }
};

// A Z21 receive step on box channel `ch` with attenuator index `index`.
sim::Record Z21Receive(unsigned ch, uint8_t index, uint16_t packets, uint8_t segment) {
    // `ch` must be 0 to 3: channel 3 gives 0x80 in byte 0, while 4 would shift the bit out of the
    // byte. `packets` must stay below 0x8000 because bit 7 of byte 11 is always set; 250 becomes
    // 0xFA, 0x80.
    sim::Record r{};
    r[0] = static_cast<uint8_t>(0x10u << ch);
    for (int c = 0; c < 4; ++c) r[1 + c] = 0x40;
    r[1 + ch] = index;
    r[10] = static_cast<uint8_t>(packets & 0xFF);
    r[11] = static_cast<uint8_t>(0x80 | (packets >> 8));
    r[12] = 200;
    r[13] = 8;
    r[14] = segment;
    return r;
}

// Each record is 32 hex digits with byte 15 first, and words are low byte first. Record 1, byte 4
// reads digits 54-55 as the low byte and 52-53 as the high byte. `byte` may be at most 14.
uint16_t Word(const std::string& hex, size_t record, size_t byte) {
    auto b = [&](size_t k) {
        return std::stoi(hex.substr(record * 32 + (15 - k) * 2, 2), nullptr, 16);
    };
    return static_cast<uint16_t>(b(byte) | (b(byte + 1) << 8));
}

TEST_F(SequencerTest, DownloadsAreCheckedByLengthHexAndChecksum) {
    sim::SimulatedTester et(sim::Bench::et());
    std::vector<sim::Record> table(256);
    table[0] = Z21Receive(0, 100, 10, 7);
    struct Case {
        std::string data;
        bool accepted;
    };
    std::string good = DataText(table, "PD_MP_DATA_DL_DONE=");
    std::string lower = good;
    lower[good.find('E')] = 'e';
    // The 128-record table carries its own matching checksum, so only its length can get it
    // refused.
    const Case cases[] = {
        {good, true},
        {DataText(table, "PD_MP_DATA_DL_DONE=", 17), false},
        {good.substr(2), false},  // two hex digits short
        {lower, false},
        {DataText(std::vector<sim::Record>(128), "PD_MP_DATA_DL_DONE="), false},
    };
    for (const Case& c : cases) {
        Ask(et, "PD_MP_DATA_DL_BEGIN");
        simtest::Answer a = Ask(et, c.data, 11);
        EXPECT_EQ(a.status == 0, c.accepted);
        EXPECT_EQ(a.text == "0", c.accepted);
        // The first case leaves an applied table on the same tester, so this also checks that a
        // refused download does not fall back on it.
        EXPECT_EQ(Ask(et, "PD_MP_DATA_SET:6").status == 0, c.accepted);
    }
    // Data without a begin command is refused.
    EXPECT_NE(Ask(et, good, 11).status, 0);
}

TEST_F(SequencerTest, ReceiveSequencePlaysInVirtualTimeAndCountsAnswers) {
    sim::Bench bench = sim::Bench::et();
    sim::SimulatedTester et(bench);
    // 54 Mb/s, 206 us per packet: 500 packets far above and far below the
    // sensitivity of DUT port 1 (box channel 0), 100 ms in all.
    std::vector<sim::Record> table(256);
    table[0] = Z21Receive(0, 40, 250, 7);   // generator -30 dBm - 20 dB = -50 dBm
    table[1] = Z21Receive(0, 120, 250, 7);  // -90 dBm, far below -73 dBm
    Ask(et, "PD_MP_DATA_DL_BEGIN");
    ASSERT_EQ(Ask(et, DataText(table, "PD_MP_DATA_DL_DONE="), 11).text, "0");
    Ask(et, "PD_MP_DATA_SET:6");
    et.vsgSettings->vsgPort->rfGainDb = -30.0;
    et.vsgSettings->vsgPort->enabled = 1;
    et.vsgSettings->vsgPort->port = 2;
    ASSERT_EQ(et.SetTx(), 0);
    Ask(et, "L2_TX_MODE_MP=1");
    Ask(et, "L1_PD_REG_SET:6=0x00,0xC0000081");
    int status = 0;
    EXPECT_FALSE(et.TxDone(&status));
    // Each step takes 250 x 206 us = 51.5 ms, 103 ms together. At 60 ms the second step is still
    // running; at 110 ms both are over.
    OsSleep(60);
    EXPECT_FALSE(et.TxDone(&status));
    OsSleep(50);
    EXPECT_TRUE(et.TxDone(&status));
    // Differs from the earlier write only in bit 31, now cleared before the results are read.
    Ask(et, "L1_PD_REG_SET:6=0x00,0x40000081");
    std::string results = Ask(et, "PD_MP_DATA_GET:5").text;
    // 256 records of 32 digits; Word would throw on a text too short.
    ASSERT_EQ(results.size(), 8192u);
    EXPECT_EQ(Word(results, 0, 0), 250);  // sent
    EXPECT_EQ(Word(results, 0, 4), 250);  // received
    EXPECT_EQ(Word(results, 0, 6), 250);  // box channel 0
    EXPECT_EQ(Word(results, 1, 0), 250);
    EXPECT_EQ(Word(results, 1, 4), 0);
    EXPECT_EQ(Word(results, 2, 0), 0);
}

TEST_F(SequencerTest, PacketErrorRateFollowsTheWaterfall) {
    sim::Bench bench = sim::Bench::mimo();
    sim::DutModel dut(bench);
    double s = bench.SensitivityDbm(2, 0);
    EXPECT_DOUBLE_EQ(s, -91.2);
    EXPECT_NEAR(dut.PacketErrorRate(2, 0, s), 0.10, 1e-12);
    // 90 % to 1 % over the waterfall width, 2 dB by default.
    double at90 = s, at1 = s;
    while (dut.PacketErrorRate(2, 0, at90) < 0.9) at90 -= 0.001;
    while (dut.PacketErrorRate(2, 0, at1) > 0.01) at1 += 0.001;
    // Each search overshoots by less than its 0.001 dB step, well inside the tolerance.
    EXPECT_NEAR(at1 - at90, 2.0, 0.01);
    EXPECT_DOUBLE_EQ(dut.PacketErrorRate(0, 31, -40.0), 1.0);  // no such segment
}

TEST_F(SequencerTest, SequenceThatNeverFinishesKeepsTheGeneratorBusy) {
    sim::Bench bench = sim::Bench::et();
    bench.faults.sequenceNeverFinishes = true;
    sim::SimulatedTester et(bench);
    std::vector<sim::Record> table(256);
    table[0] = Z21Receive(3, 40, 3, 7);
    Ask(et, "PD_MP_DATA_DL_BEGIN");
    Ask(et, DataText(table, "PD_MP_DATA_DL_DONE="), 11);
    Ask(et, "PD_MP_DATA_SET:6");
    Ask(et, "L2_TX_MODE_MP=1");
    Ask(et, "L1_PD_REG_SET:6=0x00,0xC0000081");
    // A virtual minute, far beyond what three packets need.
    OsSleep(60000);
    int status = 0;
    EXPECT_FALSE(et.TxDone(&status));
}

TEST_F(SequencerTest, PbMiddlewareRegulatesEveryStepFromTheGeneratorLevel) {
    sim::SimulatedTester pb(sim::Bench::pb());
    pb.vsgSettings->vsgPort->rfGainDb = -60.0;
    pb.SetTx();
    ASSERT_EQ(pb.MiscMwCmd("rare_vsg_init", -1, -1.0), 0);
    const double levels[] = {-60.0, -75.25, -200.0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(pb.MiscMwCmd("rare_vsg_set_freq", i + 1, 2412e6), 0);
        // Not asserted, since the -200 dBm request is expected to fail; its step still keeps a
        // row.
        pb.MiscMwCmd("rare_vsg_set_amp", i + 1, levels[i]);
    }
    EXPECT_NE(pb.MiscMwCmd("rare_vsg_set_freq", 129, 2412e6), 0);
    EXPECT_NE(pb.MiscMwCmd("rare_vsg_set_jitter", 1, 0.0), 0);
    ASSERT_EQ(pb.MiscMwCmd("rare_vsg_get_table", -1, -1.0), 0);
    // Three rows also show that the refused step 129 added none, and make index 29 the last valid
    // element.
    ASSERT_EQ(pb.vsgTableRows, 3);
    ASSERT_EQ(pb.vsgTableCols, 10);
    const double* row1 = pb.vsgTableData + 10;
    EXPECT_EQ(pb.vsgTableData[29], 0.0);  // -200 dBm was refused: step 3 cannot be regulated
    EXPECT_EQ(row1[0], 2.0);
    EXPECT_EQ(row1[3], 15.0);
    EXPECT_EQ(row1[5], 25.0);
    EXPECT_EQ(row1[9], 1.0);
    // Converts the row's setting back to a level, which must equal the requested one exactly.
    EXPECT_DOUBLE_EQ(
        sim::Middleware::RegulatedLevelDbm(-60.0, 2, 15, 25, static_cast<unsigned>(row1[4])),
        -75.25);
}

}  // namespace
