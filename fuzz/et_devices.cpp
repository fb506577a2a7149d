// ET hardware control: the device-list walk of DeviceFind (box list,
// detector list, then the calibration load it starts), the "AB_MLT_SETUP"
// reply and the single-value read-backs, all answered from the input.
//
// Input: the first line is the serial number searched; the following lines
// are the replies, one per command.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "channel/logger_switch.h"
#include "drivers/box/ET_HwControl.h"
#include "fuzz_tester.h"

using namespace RuvOr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const void* lineEnd = std::memchr(data, '\n', size);
    const size_t serialSize = lineEnd != nullptr
                                  ? static_cast<size_t>(static_cast<const uint8_t*>(lineEnd) - data)
                                  : size;
    const std::string serial(reinterpret_cast<const char*>(data), serialSize);
    const size_t rest = serialSize < size ? serialSize + 1 : size;
    FuzzTester tester(data + rest, size - rest);

    auto hw = std::make_unique<ET_HwControl>();
    EtLoggerSwitch().on = FuzzLogAllowed();
    hw->channel.tester = &tester;
    hw->channel.logLevel = 1;

    hw->DeviceFind(serial.c_str());
    hw->AbPresent();

    const double gains[kEtChannels] = {10.0, -999.0, 20.5, 31.75};
    unsigned char indices[kEtChannels];
    double errors[kEtChannels];
    hw->AbMultiSetup(gains, 2412, indices, errors);
    double index = 0.0, error = 0.0;
    hw->AbUniformSetup(2, 5180, 12.0, &index, &error);
    if (index < 0.0 || index > 255.0) std::abort();

    double value = 0.0;
    hw->AbFreqGet(1, &value);
    hw->AbGainGet(3, &value);
    hw->AbGainErrorGet(0, &value);
    hw->PdRegGet(0);
    hw->GapTimeoutSet(12.5);
    EtLoggerSwitch().on = false;
    return 0;
}
