// Detection followed by driver calls: each model's hardware gets its own
// driver, connected and ready for the flat functions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "drivers/et/CRuvOr_ET.h"
#include "drivers/mimo/CRuvOr_MIMO.h"
#include "drivers/pb/CRuvOr_PB.h"
#include "frame/library_state.h"
#include "hardware_scripts.h"
#include "procedures/library_reset.h"
#include "switch/ruvor_flat.h"

using dizevizi::State;
using namespace RuvOr;

namespace {

enum class Hardware { Pb, Z21 };

struct ModelCase {
    Hardware hardware;
    const char* serial;
    int modelType;
    const char* driverModel;
    bool zelbAttnCorrection;
};

const ModelCase kModels[] = {
    {Hardware::Pb, "", 1, "PB", false},
    {Hardware::Z21, "HXEX1234", 2, "ET", false},
    {Hardware::Z21, "ZELB0042", 3, "MIMO", true},
    {Hardware::Z21, "HXMM0003", 4, "MIMO", true},
};

bool DriverIs(const char* model) {
    CRuvOr* d = RuvOr_ActiveDriver();
    const std::string m = model;
    if (m == "PB") return dynamic_cast<CRuvOr_PB*>(d) != nullptr;
    if (m == "ET") return dynamic_cast<CRuvOr_ET*>(d) != nullptr;
    return dynamic_cast<CRuvOr_MIMO*>(d) != nullptr;
}

class DetectedDriver : public ::testing::Test {
protected:
    void SetUp() override { dizevizi::LibraryResetForTests(); }
    void TearDown() override { dizevizi::LibraryResetForTests(); }
};

}  // namespace

TEST_F(DetectedDriver, EachModelGetsItsDriverConnectedWithMarkerModeThree) {
    for (const ModelCase& c : kModels) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        if (c.hardware == Hardware::Pb)
            ScriptAsPbSwitch(t);
        else
            ScriptAsZ21Hardware(t, c.serial);
        ASSERT_EQ(HXEXT_Init(&t), 0);
        int modelType = -1;
        ASSERT_EQ(HXEXT_MpsInitialize(&modelType, nullptr, 0), 0) << c.driverModel;
        EXPECT_EQ(modelType, c.modelType);
        EXPECT_EQ(State().zelbAttnCorrection, c.zelbAttnCorrection) << c.modelType;
        EXPECT_EQ(State().mpsHandle, 1);
        ASSERT_TRUE(DriverIs(c.driverModel)) << c.modelType;
        char model[100];
        EXPECT_EQ(RuvOr_ActiveDriver()->ModelGet(model, sizeof model), 0);
        EXPECT_STREQ(model, c.driverModel);
        if (c.hardware == Hardware::Pb) {
            // The marker mode goes to the PB firmware; the other drivers keep it.
            EXPECT_EQ(t.Count("L2_TX_MODE_MARKER=3"), 1);
        }
    }
}

TEST_F(DetectedDriver, FlatCallsReachTheDetectedDriver) {
    struct Case {
        const ModelCase& model;
        int gainResult;
        const char* gainCommand;  // sent for RUVOR_PORT_2, or "" for none
    };
    const Case cases[] = {
        {kModels[0], 100, ""},
        {kModels[1], 0, "AB_GAIN_SET:7:3=-20.00"},
        {kModels[2], 0, "AB_GAIN_SET:7:1=-20.00"},
        {kModels[3], 0, "AB_GAIN_SET:7:1=-20.00"},
    };
    for (const Case& c : cases) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        if (c.model.hardware == Hardware::Pb)
            ScriptAsPbSwitch(t);
        else
            ScriptAsZ21Hardware(t, c.model.serial);
        ASSERT_EQ(HXEXT_Init(&t), 0);
        int modelType = -1;
        ASSERT_EQ(HXEXT_MpsInitialize(&modelType, nullptr, 0), 0);
        const int h = State().mpsHandle;
        t.ClearTranscript();

        EXPECT_EQ(RuvOr_GainSet(h, RUVOR_PORT_2, -20.0), c.gainResult) << c.model.driverModel;
        if (*c.gainCommand != '\0') {
            EXPECT_EQ(t.Count(c.gainCommand), 1) << c.model.driverModel;
        } else {
            EXPECT_TRUE(t.Commands().empty()) << c.model.driverModel;
        }
        unsigned seq = 0;
        EXPECT_EQ(RuvOr_SeqCreate(h, &seq, 2), 0) << c.model.driverModel;
        EXPECT_EQ(seq, 1u);
        unsigned count = 99;
        EXPECT_EQ(RuvOr_SeqStepCountGet(h, seq, &count), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(RuvOr_GainSet(0, RUVOR_PORT_2, -20.0), -103);
    }
}

TEST_F(DetectedDriver, RefusedConnectionGivesElevenWithTheIdentifiedModel) {
    for (const ModelCase& c : kModels) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        if (c.hardware == Hardware::Pb) {
            ScriptAsPbSwitch(t);
            t.Once("AB_DEV_SHOW_ALL", "1");  // a box answers: not a PB
        } else {
            t.Serial(c.serial);  // device lists are empty
        }
        ASSERT_EQ(HXEXT_Init(&t), 0);
        int modelType = -1;
        EXPECT_EQ(HXEXT_MpsInitialize(&modelType, nullptr, 0), 11) << c.driverModel;
        EXPECT_EQ(modelType, c.modelType);
        EXPECT_EQ(State().modelType, c.modelType);
        EXPECT_FALSE(State().zelbAttnCorrection);
        EXPECT_TRUE(State().connectFailed);
        ASSERT_TRUE(DriverIs(c.driverModel));
        EXPECT_EQ(RuvOr_ActiveDriver()->IsConnected(), 0);
        int code = 0;
        char text[256];
        EXPECT_EQ(RuvOr_ErrorGet(State().mpsHandle, &code, text, sizeof text), 0);
        EXPECT_EQ(code, -102);
    }
}

TEST_F(DetectedDriver, SecondDetectionReplacesTheDriver) {
    ScriptedTester et;
    ScriptAsZ21Hardware(et, "HXEX1234");
    ASSERT_EQ(HXEXT_Init(&et), 0);
    State().connectFailed = true;  // as an earlier detection left it
    int modelType = -1;
    ASSERT_EQ(HXEXT_MpsInitialize(&modelType, nullptr, 0), 0);
    ASSERT_TRUE(DriverIs("ET"));
    EXPECT_FALSE(State().connectFailed);

    ScriptedTester mimo;
    ScriptAsZ21Hardware(mimo, "HXMM0003");
    ASSERT_EQ(HXEXT_Init(&mimo), 0);
    ASSERT_EQ(HXEXT_MpsInitialize(&modelType, nullptr, 0), 0);
    EXPECT_EQ(modelType, 4);
    EXPECT_TRUE(DriverIs("MIMO"));

    // Unidentified hardware: no handle; the driver held stays unreachable.
    ScriptedTester none;
    ASSERT_EQ(HXEXT_Init(&none), 0);
    EXPECT_EQ(HXEXT_MpsInitialize(&modelType, nullptr, 0), 3);
    EXPECT_EQ(State().mpsHandle, 0);
    EXPECT_EQ(RuvOr_GainSet(State().mpsHandle, RUVOR_PORT_1, -20.0), -103);
}
