#include "drivers/box/ET_HwControl.h"

#include <cstring>

#include "channel/logger_switch.h"

namespace RuvOr {

namespace {

// Fields of a matching entry after its id and serial.
constexpr int kBoxEntryExtraFields = 7;
constexpr int kDetectorEntryExtraFields = 2;

// Consumes up to `count` reply fields; stops at the end of the reply.
void FieldsSkip(CommandChannel& channel, int count) {
    for (int i = 0; i < count; ++i) {
        if (channel.NextReplyField() == nullptr) return;
    }
}

// Walks one device list already received in `channel.reply`: N entries of F
// fields, id and serial first. Stores the id of every entry whose serial
// equals `serial` exactly (a later match replaces an earlier one) and reads
// `extraFields` more for it, skipping F - 2 fields of every other entry.
bool DeviceListSearch(CommandChannel& channel, const char* serial, int extraFields, uint32_t* id) {
    const int entries = channel.NextReplyFieldInt();
    if (entries <= 0) return false;
    // Fields after id and serial; a count below two announces none (and the
    // lowest counts must not overflow).
    const int fieldsPerEntry = channel.NextReplyFieldInt();
    const int otherFields = fieldsPerEntry > 2 ? fieldsPerEntry - 2 : 0;
    bool found = false;
    for (int e = 0; e < entries; ++e) {
        char* idField = channel.NextReplyField();
        if (idField == nullptr) break;  // the reply holds fewer entries than announced
        const uint32_t entryId = static_cast<uint32_t>(CommandChannel::FieldToInt(idField));
        const char* serialField = channel.NextReplyField();
        // The serial is compared whole: a longer field never matches a
        // shorter serial that happens to be its start.
        if (serialField != nullptr && std::strcmp(serialField, serial) == 0) {
            *id = entryId;
            found = true;
            FieldsSkip(channel, extraFields);
        } else {
            FieldsSkip(channel, otherFields);
        }
    }
    return found;
}

}  // namespace

ET_HwControl::ET_HwControl() : channel(EtLoggerSwitch()), steps{}, results{}, gainOffsets{} {
    channel.ReadLoggerSwitch();
    channel.LogPrint("\n sizeof(Z21_SequenceStructure) = %d.\n",
                     static_cast<int>(sizeof(Z21_SequenceStructure)));
    channel.LogPrint("\n sizeof(SeqStepGainOffsetTable_4ch) = %d.\n",
                     static_cast<int>(sizeof(SeqStepGainOffsetTable_4ch)));
}

bool ET_HwControl::AbPresent() {
    if (channel.SendCommand("AB_DEV_SHOW_ALL") != 0) return false;
    return channel.NextReplyFieldInt() > 0;
}

bool ET_HwControl::DeviceFind(const char* serial) {
    if (serial == nullptr) return false;
    if (channel.SendCommand("AB_DEV_SHOW_ALL") != 0) return false;
    if (!DeviceListSearch(channel, serial, kBoxEntryExtraFields, &abId)) return false;
    if (channel.SendCommand("PD_DEV_SHOW_ALL") != 0) return false;
    if (!DeviceListSearch(channel, serial, kDetectorEntryExtraFields, &pdId)) return false;
    Z21CalLoad(channel, z21Cal, triggerLevelMin, triggerCalFactor);
    return true;
}

}  // namespace RuvOr
