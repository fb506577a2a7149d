// The tester handle with no instrument behind it, and duvedVersion.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "duved.h"

namespace {

TEST(DuvedBase, EveryOperationFailsAndSaysWhy) {
    duvedHndl tester;
    char text[64];
    double attn[4] = {};
    ZELB_TX_TEST zelb{};
    // Results that mean failure differ per operation: nonzero for most, zero
    // for the two Zelb set-ups ("nonzero = done").
    struct Op {
        // The name is also searched for in lastErrorText, so it has to match what the operation
        // writes there.
        const char* name;
        // Returns true when the call failed by that operation's own convention, which lets one
        // loop judge them all.
        std::function<bool()> failed;
    };
    // The lambdas hold references to tester, text, attn and zelb above, so they may run only while
    // those locals are alive.
    const Op ops[] = {
        {"GetVersion", [&] { return tester.GetVersion(text, sizeof text) != 0; }},
        {"SetRx", [&] { return tester.SetRx() != 0; }},
        {"SetTx", [&] { return tester.SetTx() != 0; }},
        {"SetTxRx", [&] { return tester.SetTxRx() != 0; }},
        {"SetWave", [&] { return tester.SetWave("a.mod", true) != 0; }},
        {"Capture", [&] { return tester.Capture() != 0; }},
        {"Capture", [&] { return tester.Capture(HXV_CAPTURE_NORMAL) != 0; }},
        {"ContCapture", [&] { return tester.ContCapture(HXV_DC_NON_BLOCKING, 1) != 0; }},
        {"MiscReqParm",
         [&] { return tester.MiscReqParm("L1_VSA_REG_GET", text, sizeof text, nullptr, 1) != 0; }},
        {"MiscSendCmd", [&] { return tester.MiscSendCmd("00", 2) != 0; }},
        {"MiscMwCmd", [&] { return tester.MiscMwCmd("rare_vsa_set_freq", 0, 2412.0) != 0; }},
        {"ZelbEnable", [&] { return tester.ZelbEnable() == 0; }},
        {"ZelbSetupSwitchCapture", [&] { return tester.ZelbSetupSwitchCapture(&zelb) == 0; }},
        {"ZelbSetAttn", [&] { return tester.ZelbSetAttn(17.0, 2.4e9, attn) != 0; }},
        {"ZelbGetSerialNumber", [&] { return !tester.ZelbGetSerialNumber(text, sizeof text); }},
        {"TxDone",
         [&] {
             // Starting at 0 proves that TxDone itself stored the nonzero status.
             int status = 0;
             return !tester.TxDone(&status) && status != 0;
         }},
        {"ZelbPrintDebug",
         [&] {
             // There is no result to judge here, so the entry counts as failed and the error text
             // is the real check.
             tester.ZelbPrintDebug(true);
             return true;
         }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        // Without this, a name left by the previous operation could satisfy the search below, most
        // easily for the two Capture entries in a row.
        tester.lastErrorText[0] = '\0';
        std::memset(text, 'x', sizeof text);
        EXPECT_TRUE(op.failed());
        EXPECT_NE(std::string(tester.lastErrorText).find(op.name), std::string::npos)
            << tester.lastErrorText;
    }
    EXPECT_EQ(tester.captureData, nullptr);
}

TEST(DuvedBase, SettingsRecordsAreReachableAndStartOff) {
    duvedHndl tester;
    ASSERT_NE(tester.vsaSettings, nullptr);
    ASSERT_NE(tester.vsaSettings->vsaPort, nullptr);
    ASSERT_NE(tester.vsgSettings, nullptr);
    ASSERT_NE(tester.vsgSettings->vsgPort, nullptr);
    EXPECT_EQ(tester.vsgSettings->vsgPort->enabled, 0);
    EXPECT_STREQ(tester.lastErrorText, "");
    EXPECT_EQ(tester.vsaTableData, nullptr);
    EXPECT_EQ(tester.vsgTableData, nullptr);
}

// A handle that fills the whole version buffer without a terminator.
class ChattyTester : public duvedHndl {
public:
    // Every byte up to size becomes 'V', so a terminator found by the test below can only come
    // from duvedVersion.
    int GetVersion(char* text, int size) override {
        std::memset(text, 'V', static_cast<size_t>(size));
        return 0;
    }
};

TEST(DuvedVersion, AsksTheNewestHandleAndAlwaysTerminates) {
    char text[16];
    EXPECT_EQ(duvedVersion(nullptr, 16), -1);
    EXPECT_EQ(duvedVersion(text, 0), -1);
    {
        // duvedVersion is given no handle and still gets this one's text: being alive is enough
        // for the object to be found. The inner block destroys it before the last check.
        ChattyTester tester;
        std::memset(text, 'x', sizeof text);
        // With size 8 the text is seven 'V's and a terminator in byte 7; byte 8 lies outside the
        // stated size and keeps its 'x'.
        EXPECT_EQ(duvedVersion(text, 8), 0);
        EXPECT_EQ(std::string(text), "VVVVVVV");
        EXPECT_EQ(text[8], 'x');
    }
    // No handle left: an empty text.
    std::memset(text, 'x', sizeof text);
    // The call fails but still writes the terminator, so a caller that ignores the code reads an
    // empty string and not the filler.
    EXPECT_EQ(duvedVersion(text, sizeof text), -1);
    EXPECT_STREQ(text, "");
}

}  // namespace
