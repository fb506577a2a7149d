// What the PB sequence and segment operations report when the instrument
// refuses their commands or tester operations: the same commands on the wire
// as when nothing fails, -115 in the error state, no flag claiming a state
// the instrument did not take.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TempWorkDir.h"
#include "codes/ruvor_errors.h"
#include "pb_fixture.h"
#include "refusal_script.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Starts each test connected and with a full read-back of zeros scripted, since a stop that gets
// no results reports an error of its own and would hide the refusal under test.
class PbRefusalTest : public PbTest {
protected:
    void SetUp() override {
        PbTest::SetUp();
        ConnectPb();
        t.On("MPS_DAT_VSG_GET", std::string(4096, '0'));
    }
    // A one-step sequence of `type` created and loaded, transcript cleared.
    void Loaded(unsigned type) {
        // Type 1 gets a transmit step and the other types a receive step, because a step of the
        // wrong kind is refused. The load's console output is captured, and its commands are
        // dropped from the transcript so that the next call starts with an empty one.
        unsigned seq = 0, step = 0;
        ASSERT_EQ(pb.SeqCreate(&seq, type), 0);
        if (type == 1)
            ASSERT_EQ(pb.SeqStepAddTx(1, &step, 2, 1, 2, 100, 0, 2412, 4, 0.0, -20.0), 0);
        else
            ASSERT_EQ(pb.SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 2412, 4, 0.0, -50.0), 0);
        Console([&] { pb.SeqLoad(1); });
        t.ClearTranscript();
    }
};

// Each case runs twice, once accepted and once with a single command or operation refused. The two
// transcripts must be equal: after a refusal the driver carries on with the remaining commands and
// reports the failure at the end.
TEST_F(PbRefusalTest, RefusedCommandsGiveACodeAndTheSameWire) {
    using Op = std::function<int(RuvOr::CRuvOr_PB&)>;
    const Op enter = [](RuvOr::CRuvOr_PB& d) { return d.SeqEnter(1); };
    const Op start = [](RuvOr::CRuvOr_PB& d) { return d.SeqStart(1); };
    const Op stop = [](RuvOr::CRuvOr_PB& d) { return d.SeqStop(1); };
    const Op exit = [](RuvOr::CRuvOr_PB& d) { return d.SeqExit(1); };
    const Op reset = [](RuvOr::CRuvOr_PB& d) { return d.SeqReset(); };
    const Op port = [](RuvOr::CRuvOr_PB& d) { return d.SeqDualHeadTestPortSet(1, 3); };
    const Op play = [](RuvOr::CRuvOr_PB& d) { return d.VsgSegmentPlay(2, 5); };
    using Case = RefusalCase<RuvOr::CRuvOr_PB>;
    // Prefix entries name just the beginning of a command, because the full line goes on with
    // values that differ between calls; Exact entries match the whole command.
    const Case cases[] = {
        {"rx enter, register write", 2, enter, {Refuse::Prefix, "L1_VSG_REG_SET"}},
        {"rx enter, mode", 2, enter, {Refuse::Prefix, "L2_TX_MODE_SYNC"}},
        {"rx enter, SetRx", 2, enter, {Refuse::Operation, "SetRx"}},
        {"tx enter, mode", 1, enter, {Refuse::Prefix, "L2_RX_MODE_SYNC"}},
        {"rx start", 2, start, {Refuse::Prefix, "L1_VSG_REG_SET"}},
        {"tx start", 1, start, {Refuse::Prefix, "L1_VSA_REG_SET"}},
        {"rx stop, register", 2, stop, {Refuse::Prefix, "L1_VSG_REG_SET"}},
        {"rx stop, read-back", 2, stop, {Refuse::Exact, "MPS_DAT_VSG_GET"}},
        {"exit", 2, exit, {Refuse::Prefix, "L2_TX_MODE_TRIGGER"}},
        {"reset", 2, reset, {Refuse::Prefix, "L1_VSG_REG_SET"}},
        {"reset, SetRx", 1, reset, {Refuse::Operation, "SetRx"}},
        {"test port, register", 2, port, {Refuse::Prefix, "L1_VSG_REG_SET"}},
        {"test port, SetTxRx", 2, port, {Refuse::Operation, "SetTxRx"}},
        {"segment play", 2, play, {Refuse::Prefix, "L1_SAMPLING_DAC_PER_NO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(c.type);
        ASSERT_EQ(c.op(pb), 0);
        // Ends a segment play so that the second run does not start in the middle of one. It is
        // called in both runs, which keeps the transcripts comparable.
        pb.VsgSegmentStop();
        const std::vector<std::string> clean = t.transcript;

        Loaded(c.type);
        // The accepted run of enter or start leaves its flag set. Without this reset the checks at
        // the end could not tell an old flag from one set by the refused call.
        pb.hw.seqEntered = pb.hw.seqRunning = 0;
        RefusalScript(t, c.refused);
        EXPECT_EQ(c.op(pb), RuvOr::RUVOR_ERROR_INSTRUMENT);
        // Lifted before the segment stop, so the stop sends its commands to a tester that accepts
        // them and the next case starts without a refusal.
        RefusalLift(t, c.refused);
        EXPECT_EQ(pb.errorCode, RuvOr::RUVOR_ERROR_INSTRUMENT);
        EXPECT_STREQ(Message().c_str(), "HW Control Execution Error");
        pb.VsgSegmentStop();
        EXPECT_EQ(clean, t.transcript);
        EXPECT_EQ(pb.hw.seqEntered, 0);
        EXPECT_EQ(pb.hw.seqRunning, 0);
    }
}

// The register is changed by reading it, altering bits and writing it back. If the read fails
// there is no value to alter, so nothing may be written. For a segment play this also means there
// is nothing to restore, and the stop that follows sends no command.
TEST_F(PbRefusalTest, RefusedRegisterReadWritesNothingBack) {
    Loaded(2);
    t.Once("L1_VSG_REG_GET=0x04", "ERR", 1);
    EXPECT_EQ(pb.SeqStart(1), RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_THAT(t.transcript, ElementsAre("L1_VSG_REG_GET=0x04"));
    EXPECT_EQ(pb.SeqRunningGet(1), 0);
    // A first segment play with nothing to restore the register to.
    t.ClearTranscript();
    t.Once("L1_VSG_REG_GET=0x04", "ERR", 1);
    EXPECT_EQ(pb.VsgSegmentPlay(1, 1), RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_FALSE(pb.hw.segmentPlaying);
    EXPECT_EQ(pb.VsgSegmentStop(), 0);
    EXPECT_THAT(t.transcript, ElementsAre("L1_VSG_REG_GET=0x04"));
}

// One record of 32 characters is enough here because the sequence has one step; the full 4096 are
// not required. Sixteen characters hold half a record and are refused like an empty or unreadable
// reply. In each case the results are requested once and the sequence no longer counts as running.
TEST_F(PbRefusalTest, StopWithoutTheResultsOfEveryStepGivesACode) {
    const std::string record = "00000000000000000001032003DE03E8";
    struct Case {
        const char* name;
        std::string reply;
        int rc;
    };
    const Case cases[] = {
        {"the step in use", record, 0},
        {"empty", "", RuvOr::RUVOR_ERROR_INSTRUMENT},
        {"garbled", "NO DATA", RuvOr::RUVOR_ERROR_INSTRUMENT},
        {"cut inside the step", record.substr(0, 16), RuvOr::RUVOR_ERROR_INSTRUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(2);
        t.Once("MPS_DAT_VSG_GET", c.reply);
        EXPECT_EQ(pb.SeqStop(1), c.rc);
        EXPECT_EQ(t.Count("MPS_DAT_VSG_GET"), 1);
        EXPECT_EQ(pb.SeqRunningGet(1), 0);
    }
}

// The return code of the load is what matters here, and Loaded does not pass it on, so the
// sequence is built by hand. The refused SetRx must not keep the step table from being downloaded.
TEST_F(PbRefusalTest, RefusedAnalyserStartLevelFailsTheLoadAfterTheUsualDownload) {
    unsigned seq = 0, step = 0;
    ASSERT_EQ(pb.SeqCreate(&seq, 1), 0);
    ASSERT_EQ(pb.SeqStepAddTx(1, &step, 2, 1, 2, 100, 0, 2412, 4, 0.0, -20.0), 0);
    t.Result("SetRx", 2);
    int rc = 0;
    Console([&] { rc = pb.SeqLoad(1); });
    EXPECT_EQ(rc, RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_EQ(t.Count("MPS_DAT_VSA_SET"), 1);
}

// The first play saves 262208 = 0x40040 and writes 269312 = 0x41C00. If the second play saved what
// it reads, stop would restore 0x41C00 and leave the first play's bits in the register; the value
// from before the first play has to survive.
TEST_F(PbRefusalTest, SecondPlayWithoutStopKeepsTheRegisterOfTheInstrument) {
    t.Once("L1_VSG_REG_GET=0x04", "262208");  // bits 18 and 6
    EXPECT_EQ(pb.VsgSegmentPlay(3, 10), 0);
    t.Once("L1_VSG_REG_GET=0x04", "269312");  // what the first play wrote
    EXPECT_EQ(pb.VsgSegmentPlay(5, 10), 0);
    t.ClearTranscript();
    EXPECT_EQ(pb.VsgSegmentStop(), 0);
    EXPECT_THAT(t.transcript, ElementsAre("L1_VSG_REG_SET=0x04,0x00040040",
                                          "L1_SAMPLING_DAC_PER_NO=1", "SYS_RUN_SETUP"));
}

TEST_F(PbRefusalTest, RefusedLevelsAndWaveSetupGiveACode) {
    TempWorkDir dir;
    dir.WriteFile("cmds.txt", "CMD_A=1");
    char wave[] = "wave.mod";
    double residual = 9.0;
    t.Result("SetRx", 1).Result("SetTx", 1);
    EXPECT_EQ(pb.VsaAmplSet(2, -12.3, &residual), RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_EQ(pb.VsgAmplSet(2, -60.0, &residual), RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_EQ(pb.VsgWaveLoad(wave, "cmds.txt"), RuvOr::RUVOR_ERROR_INSTRUMENT);
    EXPECT_STREQ(Message().c_str(), "HW Control Execution Error");
    // The load went through as it always does.
    EXPECT_EQ(t.Count("SetTx"), 4);
    EXPECT_EQ(t.vsgSettings->waveLoaded, 1);
}

// A loaded sequence already has its frequency, so the refusal comes from the value alone. NaN
// compares false with everything and would pass a plain floor check, while negative infinity would
// be raised to the floor without notice.
TEST_F(PbRefusalTest, NonFiniteTriggerLevelIsRefusedWithoutTouchingTheTester) {
    Loaded(1);
    for (double bad : {std::nan(""), -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(pb.SeqTriggerLevelSet(1, 2, bad), RuvOr::RUVOR_ERROR_INVALID_ARGUMENT);
        EXPECT_THAT(t.transcript, IsEmpty());
    }
}

}  // namespace
