// The instrument's VSA and VSG register files through text commands.
#include "channel/CommandChannel.h"

namespace RuvOr {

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

void CommandChannel::VsaRegBitsSet(unsigned char reg, unsigned mask) {
    const unsigned value = static_cast<unsigned>(VsaRegGet(reg));
    // A refused read gives no register value to change (the failure watch
    // has it); writing one made up from the error reply would clobber the
    // other bits.
    if (lastStatus != 0) return;
    VsaRegSet(reg, value | mask);
}

void CommandChannel::VsaRegBitsClear(unsigned char reg, unsigned mask) {
    const unsigned value = static_cast<unsigned>(VsaRegGet(reg));
    // A refused read gives no register value to change (the failure watch
    // has it); writing one made up from the error reply would clobber the
    // other bits.
    if (lastStatus != 0) return;
    VsaRegSet(reg, value & ~mask);
}

void CommandChannel::VsgRegBitsSet(unsigned char reg, unsigned mask) {
    const unsigned value = static_cast<unsigned>(VsgRegGet(reg));
    // A refused read gives no register value to change (the failure watch
    // has it); writing one made up from the error reply would clobber the
    // other bits.
    if (lastStatus != 0) return;
    VsgRegSet(reg, value | mask);
}

void CommandChannel::VsgRegBitsClear(unsigned char reg, unsigned mask) {
    const unsigned value = static_cast<unsigned>(VsgRegGet(reg));
    // A refused read gives no register value to change (the failure watch
    // has it); writing one made up from the error reply would clobber the
    // other bits.
    if (lastStatus != 0) return;
    VsgRegSet(reg, value & ~mask);
}

void CommandChannel::VsaTriggerDelaySet(unsigned value) {
    SendCommandFormat("L1_VSA_REG_SET=12,%u", value);
}

}  // namespace RuvOr
