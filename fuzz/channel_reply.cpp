// Command channel: replies of any content and length through the field
// reader, the decimal conversion, the register reads and the command log.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "channel/CommandChannel.h"
#include "channel/logger_switch.h"
#include "fuzz_tester.h"

using RuvOr::CommandChannel;
using RuvOr::LoggerSwitch;

namespace {

// Every field lies inside the reply, is terminated there, and the walk ends:
// a 1024-byte reply has fewer than 1024 fields. An empty reply gives the
// blank field each time it is asked, so the walk stops after it.
void WalkFields(CommandChannel& channel) {
    const char* begin = channel.reply;
    const char* end = channel.reply + sizeof channel.reply;
    const bool empty = channel.reply[0] == '\0';
    for (int i = 0; i < 1100; ++i) {
        const char* field = channel.NextReplyField();
        if (field == nullptr) return;
        CommandChannel::FieldToInt(field);
        if (empty) {
            if (std::strcmp(field, " ") != 0) std::abort();
            return;
        }
        if (field < begin || field >= end) std::abort();
        if (std::memchr(field, '\0', static_cast<size_t>(end - field)) == nullptr) std::abort();
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTester tester(data, size);
    LoggerSwitch logSwitch{FuzzLogAllowed()};
    CommandChannel channel(logSwitch);
    channel.tester = &tester;
    channel.logLevel = 2;

    for (int round = 0; round < 64 && !tester.Exhausted(); ++round) {
        switch (round % 6) {
            case 0:
                channel.SendCommand("AB_DEV_SHOW_ALL");
                WalkFields(channel);
                break;
            case 1:
                channel.VsaRegGet(4);
                channel.VsgRegBitsSet(4, 0x80);
                break;
            case 2: {
                char small[8];
                channel.SendCommandReply("L1_VSA_REG_GET=0x0C", small, sizeof small);
                if (std::memchr(small, '\0', sizeof small) == nullptr) std::abort();
                CommandChannel::FieldToInt(small);
                break;
            }
            case 3:
                channel.SendCommandFormat("L1_VSG_REG_GET=0x%02X", round);
                channel.NextReplyFieldInt();
                channel.NextReplyFieldInt();
                channel.NextReplyFieldInt();
                break;
            case 4:
                channel.SendMiddlewareCommand("rare_vsg_get_table");
                channel.SendMiddlewareStepCommand("rare_vsa_set_freq", 3, 2412.0);
                break;
            default:
                channel.SendCommand("SYS_RUN_SETUP");
                channel.LogPrint("%s\n", channel.reply);
                WalkFields(channel);
                WalkFields(channel);
                break;
        }
    }
    return 0;
}
