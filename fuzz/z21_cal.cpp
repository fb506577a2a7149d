// Z21 calibration: any EEPROM image through the table parse, the lowest
// trigger-level search and the trigger levels computed from the table, on a
// fresh store and on one that still holds the table of an earlier image; and
// the whole load with every EEPROM read answered by the input.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "channel/CommandChannel.h"
#include "channel/logger_switch.h"
#include "drivers/box/trigger_level.h"
#include "drivers/box/z21_calibration.h"
#include "fuzz_tester.h"

using namespace RuvOr;

namespace {

// Every piece of log text is a terminated string.
class CheckingSink : public CalLogSink {
public:
    void Write(const char* text) override {
        if (text == nullptr) std::abort();
        total += std::strlen(text);
    }
    size_t total = 0;
};

void ParseAndFind(const uint8_t* image, size_t size, Z21CalStore& cal, bool perChannel,
                  CheckingSink& log, CommandChannel& channel) {
    if (!CalTableParse(image, size, cal, log)) return;
    if (cal.calRowCount < 1 || cal.calRowCount > kZ21MaxRowCount || cal.calLevelCount < 1 ||
        cal.calLevelCount > kZ21MaxLevelCount)
        std::abort();
    cal.calLoaded = true;
    cal.calPerChannel = perChannel;
    double levelMin = -99.0;
    LowestTriggerFind(cal, levelMin, 1e-9, log);
    const double freqs[] = {0.0, 2412.0, 2484.5, 5180.0, 70000.0};
    const double levels[] = {-60.0, -25.3, -12.0, 0.0, 30.0};
    for (unsigned ch = 0; ch < 4; ++ch)
        for (double freq : freqs)
            for (double level : levels)
                TriggerLevelApply(channel, cal, 5, levelMin, ch, freq, level + ch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTester tester(data, size, FuzzTester::Mode::Whole);
    LoggerSwitch logSwitch{FuzzLogAllowed()};
    CommandChannel channel(logSwitch);
    channel.tester = &tester;

    CheckingSink log;
    auto cal = std::make_unique<Z21CalStore>();
    const bool perChannel = size > 0 && (data[size - 1] & 1) != 0;
    ParseAndFind(data, size, *cal, perChannel, log, channel);
    // A second, different image over the same store: the head of the input.
    ParseAndFind(data, size / 2, *cal, !perChannel, log, channel);

    double triggerLevelMin = -99.0;
    auto loaded = std::make_unique<Z21CalStore>();
    Z21CalLoad(channel, *loaded, triggerLevelMin, 1e-9);
    return 0;
}
