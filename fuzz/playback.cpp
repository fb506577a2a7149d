// VSG playback: command files of any content (long lines, blank lines, CR
// and LF line ends, NUL bytes, no final line end) sent before the wave load,
// missing files, and segment play and stop, on one connected model whose
// replies and tester operations (SetTx, SetWave) answer from the input.
//
// Input: a two-byte length and that many argument bytes (the model, the
// command file's length, its bytes, then the calls:
// support/procedure_calls.h), then reply lines (fuzz_tester.h).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "station_open.h"

#ifdef _WIN32
#include <process.h>
#define FUZZ_PROCESS_ID _getpid()
#else
#include <unistd.h>
#define FUZZ_PROCESS_ID getpid()
#endif

namespace {

// A file of this process in the temporary folder, holding the input's bytes.
std::string WriteCommandFile(const uint8_t* bytes, size_t size) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return "";
    const std::string path =
        (folder / ("dizevizi_fuzz_commands_" + std::to_string(FUZZ_PROCESS_ID) + ".txt")).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "";
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written ? path : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStation station(data, size);
    station.tester.operationsFromInput = true;
    station.Open();
    FuzzInput& in = station.in;
    size_t fileSize = 0;
    const uint8_t* file = in.Bytes(
        static_cast<size_t>(in.IntInRange(0, static_cast<int64_t>(in.Remaining()))), &fileSize);
    const std::string path = WriteCommandFile(file, fileSize);
    station.Calls(path).Program(
        {FuzzCall::WaveLoad, FuzzCall::SegmentPlay, FuzzCall::SegmentStop, FuzzCall::TesterPorts},
        8);
    if (!path.empty()) std::remove(path.c_str());
    return 0;
}
