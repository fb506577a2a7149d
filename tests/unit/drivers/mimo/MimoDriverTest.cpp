// The MIMO driver where it differs from the ET: four-port mapping and its
// message, the four-channel setup per step, gain offsets from the setup's
// replies, and a load that only downloads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ScriptedTester.h"
#include "drivers/mimo/CRuvOr_MIMO.h"
#include "hardware_scripts.h"

using namespace RuvOr;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr const char* kSerial = "HXMM0001";

// Builds the expected four-channel setup, with gain and frequency alternating per channel and
// gains at two decimals. MultiSetup(-999.0, -999.0, -30.0, -999.0, 2412) ends in
// -999.00,2412,-999.00,2412,-30.00,2412,-999.00,2412.
std::string MultiSetup(double g0, double g1, double g2, double g3, int mhz) {
    char text[256];
    std::snprintf(text, sizeof text, "AB_MLT_SETUP:%u=%.2f,%d,%.2f,%d,%.2f,%d,%.2f,%d", kScriptAbId,
                  g0, mhz, g1, mhz, g2, mhz, g3, mhz);
    return text;
}

// Starts each test connected with an empty transcript. A test that needs particular indices or
// gain errors scripts the AB_MLT_SETUP reply itself.
class MimoDriver : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptAsZ21Hardware(t, kSerial);
        ASSERT_EQ(drv.Connect(kSerial, &t), 0);
        t.ClearTranscript();
    }

    std::string Error() {
        int code = 0;
        char text[256] = {};
        drv.ErrorGet(&code, text, sizeof text);
        return std::to_string(code) + " " + text;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value, so the test
    // goes on after a failed add.
    unsigned RxStep(int port, double level, int freqMHz = 2412) {
        unsigned step = 99;
        EXPECT_EQ(drv.SeqStepAddRx(1, &step, port, 1, 100, 0, 0, 0, freqMHz, 4, 0.0, level), 0);
        return step;
    }

    // Declared before drv and therefore destroyed after it: the driver is connected through a
    // pointer to this tester.
    ScriptedTester t;
    CRuvOr_MIMO drv;
};

}  // namespace

TEST_F(MimoDriver, ConnectNamesTheMimoModel) {
    char model[100];
    ASSERT_EQ(drv.ModelGet(model, sizeof model), 0);
    EXPECT_STREQ(model, "MIMO");
    EXPECT_EQ(drv.modelId, 3);

    ScriptedTester noBox;
    // With 0 as the device list, Connect fails with the model's own message and leaves the driver
    // unconnected.
    noBox.On("AB_DEV_SHOW_ALL", "0");
    CRuvOr_MIMO other;
    EXPECT_EQ(other.Connect(kSerial, &noBox), -102);
    int code = 0;
    char text[256];
    other.ErrorGet(&code, text, sizeof text);
    EXPECT_STREQ(text, "Did not find MIMO model type.");
    EXPECT_EQ(other.IsConnected(), 0);
}

TEST_F(MimoDriver, FourPortsMapToTheFourChannels) {
    // The valid port numbers have a hole: 2, 3, 6 and 7 map to 0 to 3, and each refused number
    // gives 9999 instead of an index.
    const struct {
        int port;
        int index;
    } cases[] = {{2, 0}, {3, 1}, {6, 2}, {7, 3}, {1, 9999}, {4, 9999}, {0, 9999}, {5, 9999}};
    for (const auto& c : cases) EXPECT_EQ(drv.PortIndexGet(c.port), c.index) << c.port;

    EXPECT_EQ(drv.GainSet(RUVOR_PORT_4, -20.0), 0);
    // The field before the equals sign is the mapped index, so RUVOR_PORT_4 goes out as 3. The 7
    // before it does not depend on the port, as RUVOR_PORT_3 below shows.
    EXPECT_THAT(t.Commands(), ElementsAre("AB_GAIN_SET:7:3=-20.00", "AB_RUN_SETUP:7"));

    t.ClearTranscript();
    EXPECT_EQ(drv.FreqSet(RUVOR_PORT_3, 100.0), 0);
    EXPECT_THAT(t.Commands(), ElementsAre("AB_FREQ_SET:7:2=100.00", "AB_RUN_SETUP:7"));
}

TEST_F(MimoDriver, RefusedPortsKeepTheEtMessageOnlyForFrequency) {
    // Frequency calls refuse a bad port with the two-port text, although four ports work here;
    // gain and step calls name all four.
    EXPECT_EQ(drv.FreqSet(5, 100.0), -100);
    EXPECT_EQ(Error(), "-100 Invalid port identifier. Must be RUVOR_PORT_1 or RUVOR_PORT_2.");
    double value = 0.0;
    EXPECT_EQ(drv.FreqGet(1, &value), -100);
    EXPECT_EQ(Error(), "-100 Invalid port identifier. Must be RUVOR_PORT_1 or RUVOR_PORT_2.");
    EXPECT_EQ(drv.GainSet(5, -20.0), -100);
    EXPECT_EQ(Error(), "-100 Invalid port identifier. Must be RUVOR_PORT_1/2/3/4.");
    EXPECT_EQ(drv.GainErrorGet(4, &value), -100);
    EXPECT_EQ(Error(), "-100 Invalid port identifier. Must be RUVOR_PORT_1/2/3/4.");
    unsigned step = 0;
    ASSERT_EQ(drv.SeqCreate(&step, 2), 0);
    EXPECT_EQ(drv.SeqStepAddRx(1, &step, 1, 1, 100, 0, 0, 0, 2412, 4, 0.0, -30.0), -100);
    EXPECT_EQ(Error(), "-100 Invalid port identifier. Must be RUVOR_PORT_1/2/3/4.");
    // The sequence has no step 1 either, yet the port message is stored: the port is checked
    // before the step number.
    EXPECT_EQ(drv.SeqStepGainOffsetGet(1, 1, 4, &value), -100);
    EXPECT_EQ(Error(), "-100 Invalid port identifier. Must be RUVOR_PORT_1/2/3/4.");
    EXPECT_THAT(t.Lines("AB_MLT_SETUP"), IsEmpty());
}

TEST_F(MimoDriver, ReceiveStepOnOnePortProgramsAllFourChannels) {
    unsigned seq = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 2), 0);
    EXPECT_EQ(RxStep(RUVOR_PORT_3, -30.0), 1u);
    // A single-port step still programs every channel: the level goes to the port's own position
    // and the others get -999.0. The mask is 0x10 shifted by the index, so RUVOR_PORT_3 with index
    // 2 gives 0x40.
    EXPECT_EQ(t.Count(MultiSetup(-999.0, -999.0, -30.0, -999.0, 2412)), 1);
    EXPECT_EQ(drv.hw.steps[0].bytes[0], 0x40);
    // The default reply carries no fields: indices 0x40, errors 0.0.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(drv.hw.steps[0].bytes[k], 0x40);
    double offset = -1.0;
    EXPECT_EQ(drv.SeqStepGainOffsetGet(1, 1, RUVOR_PORT_3, &offset), 0);
    EXPECT_EQ(offset, 0.0);
}

TEST_F(MimoDriver, ReceiveSequenceOfTypeThreeCarriesNoPortMask) {
    unsigned seq = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 3), 0);
    EXPECT_EQ(RxStep(RUVOR_PORT_3, -30.0), 1u);
    EXPECT_EQ(drv.hw.steps[0].bytes[0], 0x00);
}

TEST_F(MimoDriver, MultiPortStepsTakeEveryEntryAsItIs) {
    unsigned seq = 0, step = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 2), 0);
    const unsigned enable[4] = {1, 0, 1, 1};
    const double level[4] = {-10.0, -20.0, -30.0, -40.0};
    // Entry 2 is disabled, yet its -20.0 is sent as given. The enable array shapes the mask: 0x10
    // + 0x40 + 0x80 = 0xD0.
    EXPECT_EQ(drv.SeqStepAddRxMultiPort(1, &step, enable, 1, 10, 0, 0, 0, 5180, 4, nullptr, level),
              0);
    EXPECT_EQ(t.Count(MultiSetup(-10.0, -20.0, -30.0, -40.0, 5180)), 1);
    EXPECT_EQ(drv.hw.steps[0].bytes[0], 0xD0);

    const unsigned none[4] = {0, 0, 0, 0};
    // With no port enabled the step is still added, with mask 0, where the ET driver refuses it
    // with -100.
    EXPECT_EQ(drv.SeqStepAddRxMultiPort(1, &step, none, 1, 10, 0, 0, 0, 5180, 4, nullptr, level),
              0);
    EXPECT_EQ(step, 2u);
    EXPECT_EQ(drv.hw.steps[1].bytes[0], 0x00);
}

TEST_F(MimoDriver, ReceiveStepsCarryTheBoxsGainErrors) {
    // The reply lists four gain indices and then four gain errors, in channel order. The indices
    // become bytes 1 to 4 of the record, and the errors feed the step's gain offset.
    t.OnPrefix("AB_MLT_SETUP", "17,18,19,20,0.1,0.2,0.3,0.4");
    unsigned seq = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 2), 0);
    for (int i = 0; i < 256; ++i) RxStep(RUVOR_PORT_1, -40.0 + 0.1 * i);
    EXPECT_THAT(std::vector<int>(drv.hw.steps[255].bytes + 1, drv.hw.steps[255].bytes + 5),
                ElementsAre(17, 18, 19, 20));
    // Checks the first and the last row of the table. Ports 2 and 4 are not in these receive steps
    // and still report their channel's error, 0.2 and 0.4.
    for (unsigned step : {1u, 256u}) {
        double offset = 0.0;
        EXPECT_EQ(drv.SeqStepGainOffsetGet(1, step, RUVOR_PORT_2, &offset), 0) << step;
        EXPECT_DOUBLE_EQ(offset, 0.2) << step;
        EXPECT_EQ(drv.SeqStepGainOffsetGet(1, step, RUVOR_PORT_4, &offset), 0) << step;
        EXPECT_DOUBLE_EQ(offset, 0.4) << step;
    }
    double offset = 0.0;
    EXPECT_EQ(drv.SeqStepGainOffsetGet(1, 0, RUVOR_PORT_2, &offset), -100);
    EXPECT_EQ(drv.SeqStepGainOffsetGet(1, 257, RUVOR_PORT_2, &offset), -100);

    unsigned step = 7;
    EXPECT_EQ(drv.SeqStepAddRx(1, &step, RUVOR_PORT_1, 1, 100, 0, 0, 0, 2412, 4, 0.0, -30.0), -1);
    EXPECT_EQ(step, 0u);
    EXPECT_EQ(drv.hw.stepCount, 256);
    // The full table refuses the step before the box is programmed.
    EXPECT_EQ(t.Lines("AB_MLT_SETUP").size(), 256u);
}

// The DUT's bursts pass the channel's gain as played and its error; a
// channel out of the step carries nothing.
TEST_F(MimoDriver, TransmitStepsCarryTheirChannelsWholeGain) {
    t.OnPrefix("AB_MLT_SETUP", "17,18,19,20,0.1,0.2,0.3,0.4");
    unsigned seq = 0, step = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 1), 0);
    ASSERT_EQ(
        drv.SeqStepAddTx(1, &step, RUVOR_PORT_2, 3, 10, 200, unsigned(-5), 2412, 4, 0.0, -20.0), 0);
    EXPECT_EQ(t.Count(MultiSetup(-999.0, -20.0, -999.0, -999.0, 2412)), 1);
    const uint8_t expected[16] = {0x20, 17, 18, 19, 20, 3, 7, 10, 200, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_THAT(std::vector<uint8_t>(drv.hw.steps[0].bytes, drv.hw.steps[0].bytes + 16),
                ::testing::ElementsAreArray(expected));
    double offset = -1.0;
    EXPECT_EQ(drv.SeqStepGainOffsetGet(1, 1, RUVOR_PORT_2, &offset), 0);
    // A transmit offset is the played gain plus the error, -20.0 + 0.2 = -19.8, not the error
    // alone as for a receive step. Port 1 is out of the step, so the 0.1 from its reply field is
    // not reported.
    EXPECT_DOUBLE_EQ(offset, -19.8);
    EXPECT_EQ(drv.SeqStepGainOffsetGet(1, 1, RUVOR_PORT_1, &offset), 0);
    EXPECT_EQ(offset, 0.0);
    unsigned total = 0;
    EXPECT_EQ(drv.SeqTotalCaptureTimeGet(1, &total), 0);
    EXPECT_EQ(total, 2000u);
}

TEST_F(MimoDriver, StepAddRefusals) {
    unsigned seq = 0, step = 5;
    const unsigned enable[4] = {1, 0, 0, 0};
    const double level[4] = {-10.0, -999.0, -999.0, -999.0};
    ASSERT_EQ(drv.SeqCreate(&seq, 1), 0);
    // Wrong sequence type, argument d out of range, missing arrays.
    EXPECT_EQ(drv.SeqStepAddRx(1, &step, RUVOR_PORT_1, 1, 1, 0, 0, 0, 2412, 4, 0.0, -30.0), -109);
    EXPECT_EQ(step, 0u);
    EXPECT_EQ(drv.SeqStepAddTxMultiPort(1, &step, enable, 0, 1, 1, unsigned(-13), 2412, 4, nullptr,
                                        level),
              -100);
    EXPECT_EQ(drv.SeqStepAddTxMultiPort(1, &step, enable, 0, 1, 1, 244, 2412, 4, nullptr, level),
              -100);
    // The enable and level arrays are required. The nullptr before level is not what is refused,
    // since other multi-port adds succeed with it.
    EXPECT_EQ(drv.SeqStepAddTxMultiPort(1, &step, nullptr, 0, 1, 1, 0, 2412, 4, nullptr, level),
              -101);
    EXPECT_EQ(drv.SeqStepAddTxMultiPort(1, &step, enable, 0, 1, 1, 0, 2412, 4, nullptr, nullptr),
              -101);
    EXPECT_THAT(t.Lines("AB_MLT_SETUP"), IsEmpty());
    // No usable frequency yet.
    unsigned rxSeq = 0;
    // A receive sequence is created so that the frequency is the only fault of the next add: 1 MHz
    // is not usable.
    ASSERT_EQ(drv.SeqCreate(&rxSeq, 2), 0);
    EXPECT_EQ(drv.SeqStepAddRx(1, &step, RUVOR_PORT_1, 1, 1, 0, 0, 0, 1, 4, 0.0, -30.0), -110);
    drv.Disconnect();
    EXPECT_EQ(drv.SeqStepAddRx(1, &step, RUVOR_PORT_1, 1, 1, 0, 0, 0, 2412, 4, 0.0, -30.0), -102);
}

// A level the box cannot play goes out as the nearest gain it has, and the
// step's gain offset tells what the port really gets against the level
// asked for; a strong transmitter's step plays at 0 dB.
TEST_F(MimoDriver, LevelsBeyondTheBoxsRangePlayAtItsNearestGain) {
    t.OnPrefix("AB_MLT_SETUP", "0,255,22,23,0.10,0.20,0.30,0.40");
    unsigned seq = 0, step = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 2), 0);
    const unsigned enable[4] = {1, 1, 1, 0};
    const double level[4] = {3.0, -130.0, -30.0, -999.0};
    ASSERT_EQ(drv.SeqStepAddRxMultiPort(1, &step, enable, 1, 10, 0, 0, 0, 2412, 4, nullptr, level),
              0);
    // Played gains are held between 0.0 and -127.5. The -999.0 of the unused fourth channel goes
    // out as it is, so it must not be treated as a very low level.
    EXPECT_THAT(t.Lines("AB_MLT_SETUP"), ElementsAre(MultiSetup(0.0, -127.5, -30.0, -999.0, 2412)));
    // The offset is the box's error plus played minus asked level: port 1 gives 0.1 + (0.0 - 3.0)
    // = -2.9, port 2 gives 0.2 + (-127.5 + 130.0) = 2.7, and port 3, played as asked, keeps its
    // 0.3.
    const struct {
        int port;
        double offset;
    } offsets[] = {{RUVOR_PORT_1, 0.1 - 3.0}, {RUVOR_PORT_2, 0.2 + 2.5}, {RUVOR_PORT_3, 0.3}};
    for (const auto& o : offsets) {
        double offset = 0.0;
        EXPECT_EQ(drv.SeqStepGainOffsetGet(1, 1, o.port, &offset), 0) << o.port;
        EXPECT_DOUBLE_EQ(offset, o.offset) << o.port;
    }

    unsigned txSeq = 0;
    ASSERT_EQ(drv.SeqCreate(&txSeq, 1), 0);
    t.ClearTranscript();
    ASSERT_EQ(drv.SeqStepAddTx(1, &step, RUVOR_PORT_2, 3, 10, 200, 0, 2412, 4, 0.0, 15.0), 0);
    EXPECT_THAT(t.Lines("AB_MLT_SETUP"),
                ElementsAre(MultiSetup(-999.0, 0.0, -999.0, -999.0, 2412)));
}

// A refused setup, or one answered without its eight numbers, adds no step:
// the step would play with indices nobody set.
TEST_F(MimoDriver, RefusedOrSpoiledSetupAddsNoStep) {
    // The first case has a complete reply and fails by its status alone. The others report status
    // 0 and fail on their content; the last breaks off in the fifth of the eight numbers.
    const struct {
        const char* reply;
        int status;
    } cases[] = {{"1,2,3,4,0.1,0.2,0.3,0.4", 3},
                 {"ERROR: injected fault", 0},
                 {"", 0},
                 {"#~?garbled?~#", 0},
                 {"20,21,22,23,0.", 0}};
    unsigned seq = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 2), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        t.OncePrefix("AB_MLT_SETUP", c.reply, c.status);
        unsigned step = 9;
        EXPECT_EQ(drv.SeqStepAddRx(1, &step, RUVOR_PORT_1, 1, 100, 0, 0, 0, 2412, 4, 0.0, -30.0),
                  -115);
        EXPECT_EQ(step, 0u);
        EXPECT_EQ(drv.hw.stepCount, 0);
    }
    // Each scripted reply is used once, so this add gets the default reply. Step number 1 shows
    // that the refused adds left no gap in the numbering.
    EXPECT_EQ(RxStep(RUVOR_PORT_1, -30.0), 1u);
}

TEST_F(MimoDriver, LoadOnlyDownloadsTheSteps) {
    unsigned seq = 0;
    ASSERT_EQ(drv.SeqCreate(&seq, 2), 0);
    RxStep(RUVOR_PORT_1, -30.0);
    t.ClearTranscript();
    EXPECT_EQ(drv.SeqLoad(1), 0);
    const std::vector<std::string> commands = t.Commands();
    // front() and back() are undefined on an empty vector, so the test has to stop here if nothing
    // was sent.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "PD_MP_DATA_DL_BEGIN");
    EXPECT_EQ(commands.back(), "PD_MP_DATA_SET:8");
    // The channels were programmed when the step was added, so loading must not send an AB_
    // command. rfind with position 0 returns 0 only when the text starts with the prefix.
    for (const std::string& c : commands) EXPECT_NE(c.rfind("AB_", 0), 0u) << c;
    EXPECT_THAT(t.Lines("MW"), IsEmpty());
}

TEST_F(MimoDriver, WaveOperationsRecordAPortOutsideLeftRightAsHardwareError) {
    t.vsgSettings->vsgPort->port = HXV_PORT_OFF;
    char wave[] = "wave.bin";
    EXPECT_EQ(drv.VsgWaveLoad(wave, "cmd.txt"), -106);
    EXPECT_EQ(Error(), "-106 HW Control Execution Error");
    EXPECT_EQ(drv.VsgSegmentPlay(1, 1), -106);
    EXPECT_EQ(Error(), "-106 HW Control Execution Error");
    EXPECT_EQ(drv.VsgSegmentStop(), -106);
    EXPECT_EQ(Error(), "-106 HW Control Execution Error");
}

TEST_F(MimoDriver, RefusedStepsTouchNeitherBoxNorGapTimeOut) {
    unsigned seq = 0, step = 5;
    const unsigned enable[4] = {1, 0, 0, 0};
    // The NaN sits at the enabled port, while the unused ports hold the usual -999.0.
    const double nanLevel[4] = {std::nan(""), -999.0, -999.0, -999.0};
    ASSERT_EQ(drv.SeqCreate(&seq, 1), 0);
    EXPECT_EQ(drv.SeqStepAddRx(1, &step, RUVOR_PORT_1, 1, 1, 0, 0, 0, 2412, 4, 0.0, -30.0), -109);
    EXPECT_EQ(drv.SeqStepAddTx(1, &step, RUVOR_PORT_1, 0, 1, 1, 244, 2412, 4, 0.0, -30.0), -100);
    EXPECT_EQ(drv.SeqStepAddTx(1, &step, RUVOR_PORT_1, 0, 1, 1, 0, -5, 4, 0.0, -30.0), -110);
    EXPECT_EQ(drv.SeqStepAddTxMultiPort(1, &step, enable, 0, 1, 1, 0, 2412, 4, nullptr, nanLevel),
              -100);
    EXPECT_EQ(step, 0u);
    // A refused step must not send anything, nor fix a time-out or frequency that a later good
    // step would then inherit.
    EXPECT_THAT(t.Commands(), IsEmpty());
    EXPECT_EQ(drv.hw.gapTimeoutUs, 0.0);
    EXPECT_LT(drv.hw.seqFreqHz, 1.0);
}
