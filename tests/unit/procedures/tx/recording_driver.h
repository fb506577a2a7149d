// The shared recording driver as the transmitter procedures' tests script
// it: sequences get the values 7, 8, 9 ... in order of creation, steps the
// identifiers 100, 101 ... in order of adding, and the gain offset of step
// id k is k / 100.
#pragma once

#include "RecordingDriver.h"
#include "frame/library_state.h"

// Makes a recording driver the active one for `modelType`; the library's
// reset releases it.
inline RecordingDriver& InstallRecordingDriver(ScriptedTester& tester, int modelType) {
    RecordingDriver& driver = InstallRecordingDriver(tester);
    driver.nextSeq = 7;
    driver.seqIncrement = 1;
    driver.nextStep = 100;
    driver.gainOffset = [](unsigned step, int) { return step / 100.0; };
    dizevizi::State().modelType = modelType;
    return driver;
}
