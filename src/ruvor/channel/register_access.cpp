// The instrument's VSA and VSG register files through text commands.
#include "ruvor/channel/CommandChannel.h"

namespace RuvOr {

// Each read sends its request and then takes the next reply field, so no other command may come
// between the two steps.
int CommandChannel::VsaRegGet(unsigned char reg) {
    SendCommandFormat("L1_VSA_REG_GET=0x%02X", reg);
    return NextReplyFieldInt();
}

int CommandChannel::VsgRegGet(unsigned char reg) {
    SendCommandFormat("L1_VSG_REG_GET=0x%02X", reg);
    return NextReplyFieldInt();
}

void CommandChannel::VsaRegSet(unsigned char reg, unsigned value) {
    SendCommandFormat("L1_VSA_REG_SET=0x%02X,0x%08X", reg, value);
}

void CommandChannel::VsgRegSet(unsigned char reg, unsigned value) {
    SendCommandFormat("L1_VSG_REG_SET=0x%02X,0x%08X", reg, value);
}

// Read, then write back: a register at 0x03 with mask 0x04 becomes 0x07. The two commands are
// separate, so a change made between them is overwritten.
void CommandChannel::VsaRegBitsSet(unsigned char reg, unsigned mask) {
    VsaRegSet(reg, static_cast<unsigned>(VsaRegGet(reg)) | mask);
}

// The inverse step: 0x07 with mask 0x04 becomes 0x03.
void CommandChannel::VsaRegBitsClear(unsigned char reg, unsigned mask) {
    VsaRegSet(reg, static_cast<unsigned>(VsaRegGet(reg)) & ~mask);
}

void CommandChannel::VsgRegBitsSet(unsigned char reg, unsigned mask) {
    VsgRegSet(reg, static_cast<unsigned>(VsgRegGet(reg)) | mask);
}

void CommandChannel::VsgRegBitsClear(unsigned char reg, unsigned mask) {
    VsgRegSet(reg, static_cast<unsigned>(VsgRegGet(reg)) & ~mask);
}

// Writes register 12, which VsaRegSet would send as 0x0C; here both numbers go out in decimal.
void CommandChannel::VsaTriggerDelaySet(unsigned value) {
    SendCommandFormat("L1_VSA_REG_SET=12,%u", value);
}

}  // namespace RuvOr
