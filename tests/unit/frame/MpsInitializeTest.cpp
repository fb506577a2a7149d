// Hardware detection: identification by version text and serial number, the
// serial buffer, and the driver created and connected for each model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "DIzevIzi.h"
#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "hardware_scripts.h"
#include "procedures/library_reset.h"
#include "switch/ruvor_flat.h"

using dizevizi::State;

namespace {

// Detection leaves its results in the process-wide state, so each test starts and ends with a
// reset. Tests that loop over cases reset again inside the loop to keep one model from leaking
// into the next.
class MpsInitialize : public ::testing::Test {
protected:
    void SetUp() override { dizevizi::LibraryResetForTests(); }
    void TearDown() override { dizevizi::LibraryResetForTests(); }

    // Puts the tester straight into the state instead of calling HXEXT_Init, so detection is
    // tested without creating a timer or logger. The tester must outlive the call.
    int Run(ScriptedTester& t, char* serial = nullptr, int serialSize = 0) {
        State().tester = &t;
        return HXEXT_MpsInitialize(&modelType, serial, serialSize);
    }

    // Starts at -1, which no test expects as a result, so an output that was not written is
    // noticed.
    int modelType = -1;
};

// A tester whose serial reply fills the whole buffer without a terminator.
class UnterminatedSerialTester : public ScriptedTester {
public:
    std::string serial;
    // Every position past the serial is filled with 'Q', the last one included, so the library has
    // to place the terminator itself.
    bool ZelbGetSerialNumber(char* text, int size) override {
        transcript.push_back("ZelbGetSerialNumber");
        for (int i = 0; i < size; ++i)
            text[i] = i < static_cast<int>(serial.size()) ? serial[static_cast<size_t>(i)] : 'Q';
        return true;
    }
};

}  // namespace

TEST_F(MpsInitialize, NullModelTypeOutReturnsOneAndDoesNothingElse) {
    // A usable tester and a known model are in place, so result 1 can come from the null output
    // alone. The empty transcript shows that this check precedes all tester access.
    ScriptedTester t;
    ScriptAsZ21Hardware(t, "HXEX1234");
    State().tester = &t;
    State().modelType = HXEXT_MODEL_ET;
    char serial[16] = "untouched";
    EXPECT_EQ(HXEXT_MpsInitialize(nullptr, serial, sizeof serial), 1);
    EXPECT_TRUE(t.transcript.empty());
    EXPECT_STREQ(serial, "untouched");
    EXPECT_EQ(State().modelType, 2);
    EXPECT_EQ(RuvOr::RuvOr_ActiveDriver(), nullptr);
}

TEST_F(MpsInitialize, WithoutTesterReportsTheCurrentModelTypeAndChangesNothing) {
    State().modelType = HXEXT_MODEL_MIMO;
    char serial[16] = "untouched";
    EXPECT_EQ(HXEXT_MpsInitialize(&modelType, serial, sizeof serial), 2);
    EXPECT_EQ(modelType, 4);
    EXPECT_STREQ(serial, "untouched");
    // The model limits are filled in during detection, so they still read 0.0 when the call stops
    // at the missing tester.
    EXPECT_EQ(dizevizi::ModelLimitsOf(2).attenuationMax, 0.0);  // not set up
    EXPECT_EQ(RuvOr::RuvOr_ActiveDriver(), nullptr);
}

TEST_F(MpsInitialize, SerialNumberRulesLaterMatchOverridesEarlier) {
    struct Case {
        const char* serial;
        int modelType;
        bool correction;
        int result;
    };
    // "ZELB" counts anywhere in the text, so HXT9-ZELB7 gives 3 although HXT alone gives 2.
    // HXEX0412 gives 4, but with one more digit, HXEX04120, it falls back to the general HXEX
    // result 2. HXA00311 must stand at the start, and upper and lower case differ.
    const Case cases[] = {
        {"HXEX1234", 2, false, 0},  {"HXT5550", 2, false, 0},   {"ZELB0042", 3, true, 0},
        {"HXT9-ZELB7", 3, true, 0}, {"HXMM0003", 4, true, 0},   {"HXEX0412", 4, true, 0},
        {"HXEX2617", 4, true, 0},   {"HXEX2667", 4, true, 0},   {"HXA00311", 3, false, 0},
        {"HXEX04120", 2, false, 0}, {"xHXA00311", 0, false, 3}, {"hxex1234", 0, false, 3},
        {"zelb0042", 0, false, 3},  {"ABC123", 0, false, 3},
    };
    for (const Case& c : cases) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        ScriptAsZ21Hardware(t, c.serial);
        char serial[32] = {};
        EXPECT_EQ(Run(t, serial, sizeof serial), c.result) << c.serial;
        EXPECT_EQ(modelType, c.modelType) << c.serial;
        EXPECT_EQ(State().modelType, c.modelType) << c.serial;
        EXPECT_EQ(State().zelbAttnCorrection, c.correction) << c.serial;
        EXPECT_STREQ(serial, c.serial);
        EXPECT_STREQ(State().serialNumber, c.serial);
        // The handle becomes 1 only if the whole call succeeds; an unknown serial leaves it at 0.
        EXPECT_EQ(State().mpsHandle, c.result == 0 ? 1 : 0) << c.serial;
    }
}

TEST_F(MpsInitialize, SerialMatchingNoRuleLeavesTheCorrectionFlagAsItWas) {
    // Both starting values are tried, because a single one could not tell an untouched flag from
    // one set to that value.
    for (bool before : {true, false}) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        ScriptAsZ21Hardware(t, "ABC123");
        State().zelbAttnCorrection = before;
        EXPECT_EQ(Run(t), 3) << before;
        EXPECT_EQ(modelType, 0) << before;
        EXPECT_EQ(State().zelbAttnCorrection, before);
    }
}

TEST_F(MpsInitialize, PbSwitchIsNamedInTheVersionTextWithinTwelveCharactersAfterSN) {
    struct Case {
        const char* version;
        bool pb;
    };
    // Counted from the "S" of "SN" as 0, "HXP" may start at 4 to 9. Seven dots put it at 9 to 11,
    // the last fit in twelve characters; eight dots put it at 10 to 12, which is too far, and one
    // dot puts it at 3, which is too early.
    const Case cases[] = {
        {"HXV 3.1.0 SN: HXP10423 FW 1.7", true},
        {"SN..HXP", true},         // first position searched
        {"SN........HXP", false},  // would end past the twelfth character
        {"SN.......HXP", true},    // last position that fits
        {"SN...HXP", true},
        {"SN.HXP", false},  // before the searched part
        {"HXP10423 SN: 1", false},
        {"HXV 3.1.0 SN", false},  // "SN" at the very end
        {"sn: HXP10423", false},
        {"SN: hxp10423", false},
    };
    for (const Case& c : cases) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        ScriptAsPbSwitch(t);
        t.Version(c.version);
        // Set beforehand so that the check below proves that recognising a PB clears the flag.
        State().zelbAttnCorrection = true;
        char serial[16] = "untouched";
        const int result = Run(t, serial, sizeof serial);
        EXPECT_EQ(t.Count("ZelbGetSerialNumber"), c.pb ? 0 : 1) << c.version;
        if (c.pb) {
            EXPECT_EQ(result, 0) << c.version;
            EXPECT_EQ(modelType, 1) << c.version;
            EXPECT_FALSE(State().zelbAttnCorrection);
            // A PB is recognised from the version text alone: the serial number is not requested
            // and the caller's buffer is not written.
            EXPECT_STREQ(serial, "untouched");
        } else {
            // The serial number cannot be read on this tester: nothing identified.
            EXPECT_EQ(result, 3) << c.version;
            EXPECT_EQ(modelType, 0) << c.version;
            EXPECT_STREQ(serial, "");
        }
    }
}

// The PB connects, then refuses its marker mode (or answers it with an
// error text): not ready for captures, so 11, with the model kept.
TEST_F(MpsInitialize, ARefusedMarkerModeAfterConnectingGives11) {
    // The first and third cases fail by status. The second has status 0 and fails by its reply
    // text alone, so both have to be examined.
    struct Case {
        const char* command;
        const char* reply;
        int status;
    } cases[] = {{"L2_TX_MODE_MARKER=3", "", 3},
                 {"L2_TX_MODE_MARKER=3", "ERROR: not carried out", 0},
                 {"SYS_RUN_SETUP", "", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.reply);
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        ScriptAsPbSwitch(t);
        t.On(c.command, c.reply, c.status);
        EXPECT_EQ(Run(t), 11);
        EXPECT_EQ(modelType, 1);
        EXPECT_TRUE(State().connectFailed);
        EXPECT_EQ(t.Count("L2_TX_MODE_MARKER=3"), 1);
    }
    // The same script without a refusal connects, which ties the 11 above to the scripted replies.
    dizevizi::LibraryResetForTests();
    ScriptedTester t;
    ScriptAsPbSwitch(t);
    EXPECT_EQ(Run(t), 0);
    EXPECT_FALSE(State().connectFailed);
}

TEST_F(MpsInitialize, VersionTextIsReadOnlyWithinItsThousandCharacters) {
    // With "SN" at 990, "HXP" takes 994 to 996 and is found. At 993 it would take 997 to 999,
    // where the terminator overwrites its last letter. At 1100 even "SN" lies beyond the text.
    for (size_t snAt : {size_t{990}, size_t{993}, size_t{994}, size_t{1100}}) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        ScriptAsPbSwitch(t);
        t.Version(std::string(snAt, '.') + "SN: HXP10423" + std::string(200, '.'));
        Run(t);
        // For snAt 992 "HXP" takes characters 996..998, the last before the
        // terminator at 999; any later "SN" leaves it out.
        EXPECT_EQ(modelType, snAt <= 992 ? 1 : 0) << snAt;
    }
}

TEST_F(MpsInitialize, UnreadableSerialNumberGivesThreeWithAnEmptySerialBuffer) {
    ScriptedTester t;
    ScriptAsZ21Hardware(t, "HXEX1234");
    // The script still holds a valid serial but reports the read as failed, so the result must
    // follow the status and not the text.
    t.Serial("HXEX1234", false);
    State().zelbAttnCorrection = true;
    char serial[16] = "untouched";
    EXPECT_EQ(Run(t, serial, sizeof serial), 3);
    EXPECT_EQ(modelType, 0);
    EXPECT_STREQ(serial, "");
    EXPECT_FALSE(State().zelbAttnCorrection);
    EXPECT_EQ(RuvOr::RuvOr_ActiveDriver(), nullptr);
    // No model means no driver, and none of the commands used for connecting may be sent.
    EXPECT_TRUE(t.Commands().empty());
}

TEST_F(MpsInitialize, SmallSerialBufferGetsACutTerminatedTextAndTheNormalResult) {
    struct Case {
        int size;
        const char* expected;
    };
    // The size includes the terminator: 9 holds all eight characters, 5 holds four, 1 holds just
    // the terminator, and 0 writes nothing. The cut affects the caller's copy alone, so the model
    // is still found.
    const Case cases[] = {{9, "HXEX1234"}, {5, "HXEX"}, {1, ""}, {0, "########"}};
    for (const Case& c : cases) {
        dizevizi::LibraryResetForTests();
        ScriptedTester t;
        ScriptAsZ21Hardware(t, "HXEX1234");
        char serial[12];
        std::memset(serial, '#', sizeof serial);
        // Ends the filler after eight characters, so the size 0 case can be compared as a string
        // even though the library wrote nothing.
        serial[8] = '\0';
        EXPECT_EQ(Run(t, serial, c.size), 0) << c.size;
        EXPECT_EQ(modelType, 2);
        EXPECT_STREQ(serial, c.expected) << c.size;
        // Bytes from the given size onward must still hold the filler, which catches a write past
        // the caller's limit.
        for (int i = c.size; i < 8; ++i) EXPECT_EQ(serial[i], '#') << c.size << " at " << i;
    }
    ScriptedTester t;
    ScriptAsZ21Hardware(t, "HXEX1234");
    // A null buffer is accepted whatever size comes with it.
    EXPECT_EQ(Run(t, nullptr, 100), 0);
    EXPECT_EQ(modelType, 2);
}

TEST_F(MpsInitialize, SerialFromTheTesterIsCutToItsThousandTwentyFourCharacters) {
    // The serial is only identified while "ZELB" fits before the terminator.
    for (size_t length : {size_t{1023}, size_t{1024}, size_t{3000}}) {
        dizevizi::LibraryResetForTests();
        UnterminatedSerialTester t;
        // At length 1023 "ZELB" takes positions 1019 to 1022 and the terminator follows at 1023.
        // At 1024 its last letter falls on the terminator's place and is lost, so no rule matches.
        t.serial = std::string(length - 4, 'X') + "ZELB";
        // Larger than the library's own limit, so the 1023 characters measured below come from
        // that limit and not from this buffer.
        char serial[2000];
        // No device list carries such a serial: identified, but not connected.
        EXPECT_EQ(Run(t, serial, sizeof serial), length == 1023 ? 11 : 3) << length;
        EXPECT_EQ(modelType, length == 1023 ? 3 : 0) << length;
        EXPECT_EQ(std::strlen(State().serialNumber), 1023u);
        EXPECT_EQ(std::strlen(serial), 1023u);
    }
}

TEST_F(MpsInitialize, SetsUpTheModelLimitsThatChooseTheVsgLevel) {
    ScriptedTester t;
    ScriptAsZ21Hardware(t, "HXEX1234");
    ASSERT_EQ(Run(t), 0);
    struct Case {
        int modelType;
        double target;
        double level;
    };
    // For model 2, targets up to -60 give -40, those above that up to -30 give -10, and higher
    // ones give 4. Model 3 has the same steps with 0 at the top, while model 4 changes from 0 to
    // 10 above -20. Models 0 and 1 return the target itself. NAN fails every comparison and so
    // ends at the highest level.
    const Case cases[] = {
        {2, -60.0, -40.0},   {2, -59.9, -10.0}, {2, -30.0, -10.0},  {2, -29.9, 4.0},
        {2, NAN, 4.0},       {2, 20.0, 4.0},    {3, -60.0, -40.0},  {3, -29.9, 0.0},
        {4, -20.0, 0.0},     {4, -19.9, 10.0},  {4, -60.01, -40.0}, {1, -35.5, -35.5},
        {0, -12.25, -12.25}, {3, -59.9, -10.0}, {3, -30.0, -10.0},  {4, -59.9, 0.0},
    };
    for (const Case& c : cases) {
        // One detection run sets up the limits of all the models tested here, so switching the
        // type in the state is enough.
        State().modelType = c.modelType;
        EXPECT_EQ(dizevizi::VsgLevelForTarget(c.target), c.level) << c.modelType << " " << c.target;
    }
    EXPECT_EQ(dizevizi::ModelLimitsOf(4).attenuationMax, 67.0);
    EXPECT_EQ(dizevizi::ModelLimitsOf(1).vsgLevelHigh, -999.99);
    // A model number outside the known ones reads as zero limits.
    EXPECT_EQ(dizevizi::ModelLimitsOf(9).attenuationMax, 0.0);
}
