// The Zelb adapter: a serial number reply of any content and length through
// detection, connect and HXEXT_ZelbGetSerialNumber with buffers of every
// size, the port attenuation through the switch's gain replies, the
// attenuations the adapter reports to the switch capture, and its debug
// switch.
//
// Input: a two-byte length and that many argument bytes (the calls:
// support/procedure_calls.h), then reply lines (fuzz_tester.h): the first is
// the serial number read (the connect that follows is answered by fixed
// replies naming that serial), the rest answer the commands and the tester
// operations.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "station_open.h"

namespace {

constexpr size_t kSerialKept = 1023;  // what the library keeps of a serial

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzSplit split(data, size);
    const void* lineEnd = std::memchr(split.replies, '\n', split.replySize);
    const size_t lineSize =
        lineEnd != nullptr
            ? static_cast<size_t>(static_cast<const uint8_t*>(lineEnd) - split.replies)
            : split.replySize;
    const std::string line(reinterpret_cast<const char*>(split.replies), lineSize);
    const size_t rest = lineSize < split.replySize ? lineSize + 1 : split.replySize;
    // The arguments again, with the replies after the serial line.
    std::vector<uint8_t> input(data, data + (split.replies - data));
    input.insert(input.end(), split.replies + rest, split.replies + split.replySize);
    FuzzStation station(input.data(), input.size());
    FuzzTester& tester = station.tester;

    // The serial as the library keeps it: up to its first NUL, 1023 bytes.
    const bool refused = !line.empty() && line[0] == '!';
    std::string serial = line.substr(refused ? 1 : 0);
    serial = serial.substr(0, serial.find('\0'));
    if (serial.size() > kSerialKept) serial.resize(kSerialKept);
    tester.Prepend(std::vector<std::string>{"Tester 3.1", line, "1",
                                            "1,9,7," + serial + ",1,2,3,4,5,6,7",
                                            "1,4,5," + serial + ",0,PD", "....\x03\x01"});
    FuzzStationClose();
    HXEXT_Init(&tester);
    int model = 0;
    char shown[8];
    std::memset(shown, 'x', sizeof shown);
    const int detected = HXEXT_MpsInitialize(&model, shown, sizeof shown);
    if (std::memchr(shown, '\0', sizeof shown) == nullptr) std::abort();

    if (detected == 0 && model == 3) {
        // The adapter hands out the serial it was detected by.
        std::vector<char> whole(kSerialKept + 1, 'x');
        if (HXEXT_ZelbGetSerialNumber(whole.data(), static_cast<int>(whole.size())) != 0)
            std::abort();
        if (serial != whole.data()) std::abort();
    }

    tester.operationsFromInput = true;
    station.AttachCapture();
    station.Calls().Program(
        {FuzzCall::ZelbAdapter, FuzzCall::ZelbCapture, FuzzCall::TesterPorts, FuzzCall::Frame}, 8);
    return 0;
}
