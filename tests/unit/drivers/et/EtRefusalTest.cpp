// What the ET sequence operations report when the instrument refuses their
// commands or tester operations: the same commands on the wire as when
// nothing fails, -115 in the error state, and no flag claiming a state the
// instrument did not take.
#include <cmath>
#include <functional>

#include "EtFixture.h"
#include "refusal_script.h"

using ::testing::ElementsAre;

namespace et_test {
namespace {

// Each test starts connected, with the connection traffic cleared. The helpers clear the
// transcript again after building or loading, so what a test compares comes from the operation
// under test alone.
class EtRefusalTest : public EtDriverFixture {
protected:
    void SetUp() override {
        EtDriverFixture::SetUp();
        Connect();
        tester.On("L1_PD_REG_GET:5=0x01", "0");
    }
    // A one-step sequence of `type` on RUVOR_PORT_1, transcript cleared.
    void Built(unsigned type) {
        // Type 1 gets a transmit step, type 2 a receive step. A failed ASSERT leaves only this
        // helper, so the calling test still runs on.
        unsigned seq = 0, step = 0;
        ASSERT_EQ(0, drv->SeqCreate(&seq, type));
        if (type == 1)
            ASSERT_EQ(0, drv->SeqStepAddTx(seq, &step, 2, 1, 2, 100, 0, 2412, 4, 0, -20.0));
        else
            ASSERT_EQ(0, drv->SeqStepAddRx(seq, &step, 2, 1, 100, 0, 0, 3, 2412, 4, 0, -70.0));
        tester.ClearTranscript();
    }
    // The same, loaded.
    void Loaded(unsigned type) {
        Built(type);
        ASSERT_EQ(0, drv->SeqLoad(1));
        tester.ClearTranscript();
    }
};

// Each operation runs twice on a freshly loaded sequence, first without and then with a refusal.
// The transcripts must match, because a refusal is reported but does not cut short the commands
// that follow it.
TEST_F(EtRefusalTest, RefusedCommandsGiveACodeAndTheSameWire) {
    using Op = std::function<int(RuvOr::CRuvOr_ET&)>;
    const Op enter = [](RuvOr::CRuvOr_ET& d) { return d.SeqEnter(1); };
    const Op start = [](RuvOr::CRuvOr_ET& d) { return d.SeqStart(1); };
    const Op stop = [](RuvOr::CRuvOr_ET& d) { return d.SeqStop(1); };
    const Op exit = [](RuvOr::CRuvOr_ET& d) { return d.SeqExit(1); };
    const Op reset = [](RuvOr::CRuvOr_ET& d) { return d.SeqReset(); };
    const Op trigger = [](RuvOr::CRuvOr_ET& d) { return d.SeqTriggerLevelSet(1, 2, -30.0); };
    using Case = RefusalCase<RuvOr::CRuvOr_ET>;
    const Case cases[] = {
        {"rx enter, mode", 2, enter, {Refuse::Prefix, "L2_TX_MODE_MP"}},
        {"rx enter, register", 2, enter, {Refuse::Prefix, "L1_VSG_REG_SET"}},
        {"rx enter, SetRx", 2, enter, {Refuse::Operation, "SetRx"}},
        {"tx enter, detector", 1, enter, {Refuse::Prefix, "L1_PD_REG_SET"}},
        {"tx enter, sync", 1, enter, {Refuse::Prefix, "L2_RX_MODE_SYNC"}},
        {"start", 2, start, {Refuse::Prefix, "L1_PD_REG_SET"}},
        {"tx stop", 1, stop, {Refuse::Prefix, "L1_PD_REG_SET"}},
        {"rx stop, read-back", 2, stop, {Refuse::Exact, "PD_MP_DATA_GET:7"}},
        {"exit", 2, exit, {Refuse::Prefix, "L2_"}},
        {"reset", 2, reset, {Refuse::Prefix, "L2_RX_MODE_SYNC"}},
        {"reset, SetRx", 1, reset, {Refuse::Operation, "SetRx"}},
        {"trigger level", 2, trigger, {Refuse::Prefix, "PD_DAC_SET"}},
    };
    // One step's results are 16 bytes, so 32 hex digits give the one-step receive stop a complete
    // record to read.
    tester.On("PD_MP_DATA_GET:7", std::string(32, '0'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(c.type);
        ASSERT_EQ(0, c.op(*drv));
        // This has to be a copy, since the next load clears the transcript.
        const std::vector<std::string> clean = tester.transcript;

        Loaded(c.type);
        // The clean pass of enter or start may have raised these flags. Zeroing them lets the
        // checks below show that the refused pass did not raise them.
        hw.seqEntered = hw.seqRunning = 0;
        RefusalScript(tester, c.refused);
        EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, c.op(*drv));
        // Lifted before the checks, so that the next case can load its sequence without meeting
        // this refusal.
        RefusalLift(tester, c.refused);
        EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, drv->errorCode);
        EXPECT_EQ("HW Control Execution Error", ErrorText());
        EXPECT_EQ(clean, tester.transcript);
        EXPECT_EQ(0, hw.seqEntered);
        EXPECT_EQ(0, hw.seqRunning);
    }
}

TEST_F(EtRefusalTest, RefusedEnterAndStartLeaveTheFlagsDown) {
    Loaded(2);
    tester.OnPrefix("L2_TX_MODE_MP", "ERR", 1);
    EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, drv->SeqEnter(1));
    EXPECT_EQ(0, drv->SeqEnteredGet(1));
    // The prefix includes the start word 0xC0000081, so it does not match the word 0x40000081 that
    // enter and stop write. The start is tried although the enter before it failed.
    tester.OnPrefix("L1_PD_REG_SET:5=0x00,0xC0000081", "ERR", 1);
    EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, drv->SeqStart(1));
    EXPECT_EQ(0, drv->SeqRunningGet(1));
}

TEST_F(EtRefusalTest, StopWithoutTheResultsOfEveryStepGivesACode) {
    // The words run backwards from the end: 0x0064 is 100 sent, 0x04D2 is 12.34, 0x005A is 90
    // received, then the port words 1 to 4, and 0x3039 is 123.45.
    const std::string record = "30390004000300020001005A04D20064";
    struct Case {
        const char* name;
        std::string reply;
        int rc;
    };
    // A full table is 8192 digits, 256 steps of 32. Only the steps in use must be there, so 32
    // digits are enough for one step and 16 are not.
    const Case cases[] = {
        {"whole table", record + std::string(8192 - 32, '0'), 0},
        {"the step in use", record, 0},
        {"empty", "", RuvOr::RUVOR_ERROR_INSTRUMENT},
        {"garbled", "?#!NO DATA", RuvOr::RUVOR_ERROR_INSTRUMENT},
        {"cut inside the step", record.substr(0, 16), RuvOr::RUVOR_ERROR_INSTRUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded(2);
        tester.Once("PD_MP_DATA_GET:7", c.reply);
        EXPECT_EQ(c.rc, drv->SeqStop(1));
        EXPECT_THAT(Sent(), ElementsAre("L1_PD_REG_SET:5=0x00,0x40000081", "PD_MP_DATA_GET:7"));
        EXPECT_EQ(0, drv->SeqRunningGet(1));
    }
}

// A transmit sequence sets its start level on the analyser with SetRx, a receive sequence on the
// generator with SetTx. Refusing that operation fails the load, yet the table is still downloaded
// and applied once.
TEST_F(EtRefusalTest, RefusedStartLevelFailsTheLoadAfterTheUsualDownload) {
    for (unsigned type : {1u, 2u}) {
        SCOPED_TRACE(type);
        Built(type);
        tester.Result(type == 1 ? "SetRx" : "SetTx", 2);
        EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, drv->SeqLoad(1));
        EXPECT_EQ(1, tester.Count("PD_MP_DATA_SET:5"));
        tester.Result(type == 1 ? "SetRx" : "SetTx", 0);
    }
}

TEST_F(EtRefusalTest, RefusedTestPortRoutingGivesACode) {
    Loaded(2);
    tester.Result("SetTxRx", 1);
    EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, drv->SeqDualHeadTestPortSet(1, 3));
    EXPECT_THAT(tester.transcript, ElementsAre("SetTxRx"));
}

// NaN compares false with any limit, so a plain range comparison may not catch it; the level has
// to be refused before a voltage is computed from it.
TEST_F(EtRefusalTest, NonFiniteTriggerLevelSendsNoDacVoltage) {
    Loaded(2);
    EXPECT_EQ(RuvOr::RUVOR_ERROR_INVALID_ARGUMENT, drv->SeqTriggerLevelSet(1, 2, std::nan("")));
    EXPECT_TRUE(tester.Lines("PD_DAC_SET").empty());
}

}  // namespace
}  // namespace et_test
