// The instrument's VSA and VSG register files through text commands.
#include <cstdio>

#include "ruvor/channel/CommandChannel.h"

namespace RuvOr {

namespace {
constexpr const char* kVsaGet = "L1_VSA_REG_GET=0x%02X";
constexpr const char* kVsgGet = "L1_VSG_REG_GET=0x%02X";
constexpr const char* kVsaSet = "L1_VSA_REG_SET=0x%02X,0x%08X";
constexpr const char* kVsgSet = "L1_VSG_REG_SET=0x%02X,0x%08X";
}  // namespace

int CommandChannel::VsaRegGet(unsigned char reg) {
    std::snprintf(command, sizeof command, kVsaGet, reg);
    SendCommand(command);
    return NextReplyFieldInt();
}

int CommandChannel::VsgRegGet(unsigned char reg) {
    std::snprintf(command, sizeof command, kVsgGet, reg);
    SendCommand(command);
    return NextReplyFieldInt();
}

void CommandChannel::VsaRegSet(unsigned char reg, unsigned value) {
    std::snprintf(command, sizeof command, kVsaSet, reg, value);
    SendCommand(command);
}

void CommandChannel::VsgRegSet(unsigned char reg, unsigned value) {
    std::snprintf(command, sizeof command, kVsgSet, reg, value);
    SendCommand(command);
}

void CommandChannel::VsaRegBitsSet(unsigned char reg, unsigned mask) {
    VsaRegSet(reg, static_cast<unsigned>(VsaRegGet(reg)) | mask);
}

void CommandChannel::VsaRegBitsClear(unsigned char reg, unsigned mask) {
    VsaRegSet(reg, static_cast<unsigned>(VsaRegGet(reg)) & ~mask);
}

void CommandChannel::VsgRegBitsSet(unsigned char reg, unsigned mask) {
    VsgRegSet(reg, static_cast<unsigned>(VsgRegGet(reg)) | mask);
}

void CommandChannel::VsgRegBitsClear(unsigned char reg, unsigned mask) {
    VsgRegSet(reg, static_cast<unsigned>(VsgRegGet(reg)) & ~mask);
}

void CommandChannel::VsaTriggerDelaySet(unsigned value) {
    std::snprintf(command, sizeof command, "L1_VSA_REG_SET=12,%u", value);
    SendCommand(command);
}

}  // namespace RuvOr
