// Initialisation and detection find every simulated model and its serial.
#include "station.h"

namespace e2e {
namespace {

// Without a tester the code is 3, the model 0 and the serial empty. The PB also gives no serial of
// its own, but there the text "untouched" is expected, so the two cases stay distinct.
TEST(DetectionTest, EveryPresetIsDetectedWithItsSerial) {
    struct Case {
        const char* name;
        sim::Bench bench;
        int rc, modelType;
        const char* serial;
    };
    const Case cases[] = {
        {"none", sim::Bench::none(), 3, 0, ""},
        {"PB", sim::Bench::pb(), 0, 1, "untouched"},  // identified by the version text
        {"ET", sim::Bench::et(), 0, 2, "HXEX1234"},
        {"Zelb", sim::Bench::zelb(), 0, 3, "ZELB0007"},
        {"MIMO", sim::Bench::mimo(), 0, 4, "HXMM0042"},
    };
    for (const Case& c : cases) {
        // A new station for each preset keeps one detection from leaking into the next, as a
        // station resets the library when it ends.
        Station station(c.bench);
        EXPECT_EQ(station.Initialize(), c.rc) << c.name;
        EXPECT_EQ(station.modelType, c.modelType) << c.name;
        EXPECT_EQ(station.serial, c.serial) << c.name;
    }
}

// Code 11 differs from the 3 of an absent tester: the model was recognised but its connection
// failed, so the model type must not fall back to 0.
TEST(DetectionTest, ConnectionFaultsEndInCode11WithTheModelKept) {
    struct Case {
        const char* name;
        sim::Bench bench;
    };
    // Each bench is a working preset with one thing changed, so the code can only come from that
    // change. The missing detector is tried on all three models that have an attenuator box.
    sim::Bench noDetector = sim::Bench::et();
    noDetector.faults.missingDetector = true;
    sim::Bench mimoNoDetector = sim::Bench::mimo();
    mimoNoDetector.faults.missingDetector = true;
    sim::Bench zelbNoDetector = sim::Bench::zelb();
    zelbNoDetector.faults.missingDetector = true;
    // The device list goes wrong in three ways: the command fails, its reply is empty, or its
    // reply is garbled. The last uses the PB, whose detection depends on this command too.
    sim::Bench listFails = sim::Bench::mimo();
    listFails.faults.failCommandPrefix = "AB_DEV_SHOW_ALL";
    sim::Bench emptyList = sim::Bench::et();
    emptyList.faults.replyFault = sim::ReplyFault::Empty;
    emptyList.faults.replyFaultPrefix = "AB_DEV_SHOW_ALL";
    sim::Bench garbledPb = sim::Bench::pb();
    garbledPb.faults.replyFault = sim::ReplyFault::Garbled;
    garbledPb.faults.replyFaultPrefix = "AB_DEV_SHOW_ALL";
    // The ET preset is detected as HXEX1234, so a box that answers with another serial does not
    // belong to it and must not be connected.
    sim::Bench otherSerial = sim::Bench::et();
    otherSerial.boxSerial = "HXEX9999";
    const Case cases[] = {
        {"missing detector", noDetector},          {"MIMO missing detector", mimoNoDetector},
        {"Zelb missing detector", zelbNoDetector}, {"device list fails", listFails},
        {"empty device list", emptyList},          {"garbled PB check", garbledPb},
        {"box under another serial", otherSerial}};
    for (const Case& c : cases) {
        Station station(c.bench);
        EXPECT_EQ(station.Initialize(), 11) << c.name;
        EXPECT_NE(station.modelType, 0) << c.name;
    }
}

TEST(DetectionTest, EveryCalibrationContentStillConnects) {
    // Erased or unknown calibration data must not stop the connection. Only the return code is
    // checked here, not which calibration values are then used.
    const sim::EepromContent contents[] = {sim::EepromContent::Version2,
                                           sim::EepromContent::Version1, sim::EepromContent::Erased,
                                           sim::EepromContent::UnknownVersion};
    for (sim::EepromContent content : contents) {
        sim::Bench bench = sim::Bench::et();
        bench.eeprom = content;
        Station station(bench);
        EXPECT_EQ(station.Initialize(), 0) << static_cast<int>(content);
    }
}

}  // namespace
}  // namespace e2e
