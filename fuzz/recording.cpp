// The recording reader and the replay tester: the input is a recording file.
// One the reader accepts is replayed through a whole station session, so
// every answer a recording can hold reaches the library.
//
// Seeds (corpus/recording/) are recordings of that session on the simulated
// models.
#include <cstdint>
#include <string>

#include "procedures/library_reset.h"
#include "recording_reader.h"
#include "replay_tester.h"
#include "station_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    recording::Recording recording;
    std::string error;
    if (!recording::ParseRecording(std::string(reinterpret_cast<const char*>(data), size),
                                   recording, error))
        return 0;
    dizevizi::LibraryResetForTests();
    recording::ReplayTester tester(std::move(recording));
    FuzzStationSession(tester);
    dizevizi::LibraryResetForTests();
    return 0;
}
