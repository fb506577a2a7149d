// The ET driver's attenuator settings and levels under nonsense numbers and a
// box that refuses: NaN or infinite values are refused before anything is
// sent; a refusal of the box or the tester is passed on as -115.
#include <cmath>
#include <functional>
#include <limits>

#include "EtFixture.h"

using ::testing::IsEmpty;

namespace et_test {
namespace {

// Checks how the connected ET driver reports failures of its attenuator settings and levels. One
// test passes non-finite numbers and expects -100 with an untouched tester; the other runs a call
// successfully, repeats it with one command or the tester itself refusing, and compares both runs.
// The fixture connects first, because unconnected calls would end earlier with another code.
class EtBoxRefusalTest : public EtDriverFixture {
protected:
    void SetUp() override {
        EtDriverFixture::SetUp();
        Connect();
    }
};

TEST_F(EtBoxRefusalTest, NonFiniteSettingsAreRefusedBeforeAnythingIsSent) {
    double residual = 0.0;
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(-100, drv->GainSet(2, bad));
        EXPECT_EQ("HW Control Execution Error", ErrorText());
        EXPECT_EQ(-100, drv->FreqSet(3, bad));
        EXPECT_EQ(-100, drv->VsaAmplSet(2, bad, &residual));
        EXPECT_EQ(-100, drv->VsgAmplSet(3, bad, &residual));
    }
    // The transcript holds tester calls such as SetTx as well as command text, so neither kind may
    // appear.
    EXPECT_THAT(tester.transcript, IsEmpty());
}

TEST_F(EtBoxRefusalTest, RefusalsOfTheBoxOrTesterArePassedOn) {
    double value = 0.0;
    struct Case {
        const char* name;
        const char* refused;  // command prefix, or "" for the tester's SetTx
        std::function<int()> call;
    };
    const Case cases[] = {
        {"gain set", "AB_GAIN_SET:7:0", [&] { return drv->GainSet(2, -20.0); }},
        {"run setup after the gain", "AB_RUN_SETUP", [&] { return drv->GainSet(3, -20.0); }},
        {"frequency set", "AB_FREQ_SET:7:3", [&] { return drv->FreqSet(3, 2412.0); }},
        {"gain read", "AB_GAIN_GET", [&] { return drv->GainGet(2, &value); }},
        {"gain error read", "AB_GAIN_ERR_GET", [&] { return drv->GainErrorGet(3, &value); }},
        {"frequency read", "AB_FREQ_GET", [&] { return drv->FreqGet(2, &value); }},
        {"level: the channel's gain", "AB_GAIN_SET",
         [&] { return drv->VsgAmplSet(2, -60, &value); }},
        {"level read", "AB_GAIN_ERR_GET", [&] { return drv->VsaAmplGet(2, &value); }},
        {"level: the tester", "", [&] { return drv->VsgAmplSet(2, -60, &value); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tester.ClearTranscript();
        ASSERT_EQ(0, c.call());
        // The good run serves as the reference: a refusal in the middle must not shorten or
        // reorder what is sent, just change the result.
        const std::vector<std::string> clean = tester.transcript;
        tester.ClearTranscript();
        // SetTx is a tester call, not a command, so it is failed by its result code. That setting
        // lasts until changed, unlike OncePrefix, and is therefore reset at the end of the case.
        if (*c.refused == '\0')
            tester.Result("SetTx", 1);
        else
            tester.OncePrefix(c.refused, "ERR", 1);
        EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, c.call());
        EXPECT_EQ("HW Control Execution Error", ErrorText());
        EXPECT_EQ(clean, tester.transcript);
        tester.Result("SetTx", 0);
    }
}

}  // namespace
}  // namespace et_test
