// The box drivers before Connect and after Disconnect: every operation that
// needs the hardware answers -102 (the flag getters store it and answer 0)
// and sends nothing; the trigger settings and the log level need no
// hardware and clear the error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ScriptedTester.h"
#include "drivers/et/CRuvOr_ET.h"
#include "drivers/mimo/CRuvOr_MIMO.h"
#include "hardware_scripts.h"

using namespace RuvOr;

namespace {

struct Operation {
    const char* name;
    std::function<int(CRuvOr&)> call;
    int returns = -102;
    int stores = -102;  // the code of the error state afterwards
};

// Every operation with arguments that pass its own checks, so that only the
// connection is missing.
const std::vector<Operation>& Operations() {
    static const unsigned enable[4] = {1, 0, 0, 0};
    static const double levels[4] = {-30.0, -30.0, -30.0, -30.0};
    static double out = 0.0;
    static unsigned count = 0;
    static char text[10240];
    static const std::vector<Operation> ops = {
        {"ModelGet", [](CRuvOr& d) { return d.ModelGet(text, sizeof text); }},
        {"FreqSet", [](CRuvOr& d) { return d.FreqSet(RUVOR_PORT_1, 2412.0); }},
        {"FreqGet", [](CRuvOr& d) { return d.FreqGet(RUVOR_PORT_1, &out); }},
        {"GainSet", [](CRuvOr& d) { return d.GainSet(RUVOR_PORT_1, -20.0); }},
        {"GainGet", [](CRuvOr& d) { return d.GainGet(RUVOR_PORT_1, &out); }},
        {"GainErrorGet", [](CRuvOr& d) { return d.GainErrorGet(RUVOR_PORT_1, &out); }},
        {"VsaAmplSet", [](CRuvOr& d) { return d.VsaAmplSet(RUVOR_PORT_1, -10.0, &out); }},
        {"VsaAmplGet", [](CRuvOr& d) { return d.VsaAmplGet(RUVOR_PORT_1, &out); }},
        {"VsaAmplOffsetGet", [](CRuvOr& d) { return d.VsaAmplOffsetGet(RUVOR_PORT_1, &out); }},
        {"VsaCaptureWait", [](CRuvOr& d) { return d.VsaCaptureWait(1, 10); }},
        {"TriggerLevelMinGet", [](CRuvOr& d) { return d.TriggerLevelMinGet(&out); }, 0, 0},
        {"TriggerCalFactorSet", [](CRuvOr& d) { return d.TriggerCalFactorSet(1.0); }, 0, 0},
        {"TriggerCalFactorGet", [](CRuvOr& d) { return d.TriggerCalFactorGet(&out); }, 0, 0},
        {"VsgAmplSet", [](CRuvOr& d) { return d.VsgAmplSet(RUVOR_PORT_1, -10.0, &out); }},
        {"VsgAmplGet", [](CRuvOr& d) { return d.VsgAmplGet(RUVOR_PORT_1, &out); }},
        {"VsgAmplOffsetGet", [](CRuvOr& d) { return d.VsgAmplOffsetGet(RUVOR_PORT_1, &out); }},
        {"VsgTransmitWait", [](CRuvOr& d) { return d.VsgTransmitWait(1, 10); }},
        {"VsgWaveLoad",
         [](CRuvOr& d) {
             char wave[] = "multi_segment.wave";
             return d.VsgWaveLoad(wave, "commands.txt");
         }},
        {"VsgSegmentPlay", [](CRuvOr& d) { return d.VsgSegmentPlay(1, 1); }},
        {"VsgSegmentStop", [](CRuvOr& d) { return d.VsgSegmentStop(); }},
        {"SeqReset", [](CRuvOr& d) { return d.SeqReset(); }},
        {"SeqCreate", [](CRuvOr& d) { return d.SeqCreate(&count, 2); }},
        {"SeqDelete", [](CRuvOr& d) { return d.SeqDelete(1); }},
        {"SeqStepAddTx",
         [](CRuvOr& d) {
             return d.SeqStepAddTx(1, &count, RUVOR_PORT_1, 0, 1, 100, 0, 2412, 4, -20.0, -10.0);
         }},
        {"SeqStepAddTxMultiPort",
         [](CRuvOr& d) {
             return d.SeqStepAddTxMultiPort(1, &count, enable, 0, 1, 100, 0, 2412, 4, levels,
                                            levels);
         }},
        {"SeqStepAddRx",
         [](CRuvOr& d) {
             return d.SeqStepAddRx(1, &count, RUVOR_PORT_1, 1, 100, 0, 0, 0, 2412, 4, -25.0, -30.0);
         }},
        {"SeqStepAddRxMultiPort",
         [](CRuvOr& d) {
             return d.SeqStepAddRxMultiPort(1, &count, enable, 1, 100, 0, 0, 0, 2412, 4, levels,
                                            levels);
         }},
        {"SeqLoad", [](CRuvOr& d) { return d.SeqLoad(1); }},
        {"SeqEnter", [](CRuvOr& d) { return d.SeqEnter(1); }},
        {"SeqExit", [](CRuvOr& d) { return d.SeqExit(1); }},
        {"SeqEnteredGet", [](CRuvOr& d) { return d.SeqEnteredGet(1); }, 0},
        {"SeqDualHeadTestPortSet",
         [](CRuvOr& d) { return d.SeqDualHeadTestPortSet(1, RUVOR_PORT_1); }},
        {"SeqTriggerLevelSet",
         [](CRuvOr& d) { return d.SeqTriggerLevelSet(1, RUVOR_PORT_1, -20.0); }},
        {"SeqStart", [](CRuvOr& d) { return d.SeqStart(1); }},
        {"SeqStop", [](CRuvOr& d) { return d.SeqStop(1); }},
        {"SeqRunningGet", [](CRuvOr& d) { return d.SeqRunningGet(1); }, 0},
        {"SeqStepCountGet", [](CRuvOr& d) { return d.SeqStepCountGet(1, &count); }},
        {"SeqTotalCaptureTimeGet", [](CRuvOr& d) { return d.SeqTotalCaptureTimeGet(1, &count); }},
        {"SeqStepGainOffsetGet",
         [](CRuvOr& d) { return d.SeqStepGainOffsetGet(1, 1, RUVOR_PORT_1, &out); }},
        {"ReservedOp", [](CRuvOr& d) { return d.ReservedOp(0, 0, 0); }},
        {"SeqResultSentGet", [](CRuvOr& d) { return d.SeqResultSentGet(1, 1, &count); }},
        {"SeqResultReceivedGet", [](CRuvOr& d) { return d.SeqResultReceivedGet(1, 1, &count); }},
        {"SeqResultPowerGet", [](CRuvOr& d) { return d.SeqResultPowerGet(1, 1, &out, &out); }},
        {"LogLevelSet", [](CRuvOr& d) { return d.LogLevelSet(1); }, 0, 0},
        {"SeqDataGet", [](CRuvOr& d) { return d.SeqDataGet(1, text, sizeof text); }},
        {"LoopbackEnable", [](CRuvOr& d) { return d.LoopbackEnable(); }},
        {"TxMarkerModeSet", [](CRuvOr& d) { return d.TxMarkerModeSet(1); }},
        {"SeqResultPortGet",
         [](CRuvOr& d) { return d.SeqResultPortGet(1, 1, RUVOR_PORT_1, &count); }},
    };
    return ops;
}

TEST(BoxDriverNotConnected, EveryOperationGivesNotConnectedAndSendsNothing) {
    for (const char* model : {"ET", "MIMO"}) {
        for (bool wasConnected : {false, true}) {
            ScriptedTester t;
            ScriptAsZ21Hardware(t, "HXEX0001");
            std::unique_ptr<CRuvOr> drv;
            if (std::string(model) == "ET")
                drv = std::make_unique<CRuvOr_ET>();
            else
                drv = std::make_unique<CRuvOr_MIMO>();
            if (wasConnected) {
                ASSERT_EQ(drv->Connect("HXEX0001", &t), 0) << model;
                ASSERT_EQ(drv->Disconnect(), 0) << model;
            }
            t.ClearTranscript();
            for (const Operation& op : Operations()) {
                const std::string where = std::string(model) +
                                          (wasConnected ? " disconnected " : " never connected ") +
                                          op.name;
                EXPECT_EQ(op.call(*drv), op.returns) << where;
                int stored = 1;
                char text[256];
                drv->ErrorGet(&stored, text, sizeof text);
                EXPECT_EQ(stored, op.stores) << where;
            }
            EXPECT_THAT(t.Commands(), ::testing::IsEmpty()) << model;
        }
    }
}

}  // namespace
