// Attenuator-box and power-detector routines of ET_HwControl.
#include <cmath>

#include "drivers/box/ET_HwControl.h"
#include "locale_free_format.h"
#include "locale_free_number.h"

namespace RuvOr {

namespace {

constexpr unsigned kMaxChannel = 3;
constexpr size_t kMultiSetupBufferSize = 256;
constexpr double kGapTimeoutMaxUs = 40.95;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number of a box reply: a sign, digits, a point and decimals
// (the point may be left out unless `pointRequired`), then at most a line
// end. Anything else (empty, garbled, cut short: "0." of "0.15") gives no
// value: *value is 0.0 and the result false.
bool DecimalField(const char* field, bool pointRequired, double* value) {
    *value = 0.0;
    if (field == nullptr) return false;
    const char* p = field;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (IsDigit(*p)) ++p;
    if (p == digits) return false;
    if (*p == '.') {
        const char* decimals = ++p;
        while (IsDigit(*p)) ++p;
        if (p == decimals) return false;
    } else if (pointRequired) {
        return false;
    }
    while (*p == '\r' || *p == '\n') ++p;
    if (*p != '\0') return false;
    *value = locale_free::Strtod(field, nullptr);
    return true;
}

// The box answers a frequency, gain or gain error get in the fixed-point
// form it takes them in ("2412.00", "-20.00", "0.15"): "-20" of "-20.00" is
// cut short.
bool BoxValue(const char* field, double* value) {
    return DecimalField(field, true, value);
}

// An attenuator index as the box answers it: decimal digits (cut to 8 bits
// as the step record holds them).
bool BoxIndex(const char* field, unsigned char* index) {
    *index = static_cast<unsigned char>(CommandChannel::FieldToInt(field));
    if (field == nullptr || !IsDigit(*field)) return false;
    while (IsDigit(*field)) ++field;
    return *field == '\0';
}

// The value of the box's reply to the get just sent; a reply that holds none
// is noted in the channel's failure watch as the instrument's fault.
void BoxValueRead(CommandChannel& channel, double* value) {
    if (!BoxValue(channel.NextReplyField(), value)) channel.FailureNote(RUVOR_ERROR_INSTRUMENT);
}

// Splits `text` in place at runs of commas and blanks; returns the next field
// or null at the end.
char* NextToken(char** cursor) {
    char* p = *cursor;
    while (*p == ',' || *p == ' ') ++p;
    if (*p == '\0') {
        *cursor = p;
        return nullptr;
    }
    char* start = p;
    while (*p != '\0' && *p != ',' && *p != ' ') ++p;
    if (*p != '\0') *p++ = '\0';
    *cursor = p;
    return start;
}

// A get of one channel's value: the command `name` ("AB_FREQ_GET", ...) for
// box `abId` and channel `ch`, its reply read as a value of the box.
int ChannelValueGet(CommandChannel& channel, const char* name, uint32_t abId, unsigned ch,
                    double* value) {
    CommandChannel::FailureScope scope(channel);
    channel.SendCommandFormat("%s:%u:%u", name, abId, ch);
    BoxValueRead(channel, value);
    return scope.Result();
}

}  // namespace

// The set and get routines send their commands whatever the box answers and
// return its first refusal (RUVOR_ERROR_INSTRUMENT; the caller's failure
// watch has it too). A get whose reply is no value in the box's form is
// such a refusal as well, and reads 0.0. A NaN or infinite value is refused (-100) before
// anything is sent: the box would be left half set up.

int ET_HwControl::AbFreqSet(unsigned ch, double freqMHz) {
    if (ch > kMaxChannel || !std::isfinite(freqMHz)) return RUVOR_ERROR_INVALID_ARGUMENT;
    // One channel tuned on its own: the four no longer share a known frequency.
    memo.tunedMHz = 0.0;
    CommandChannel::FailureScope scope(channel);
    channel.SendCommandFormat("AB_FREQ_SET:%u:%u=%.2f", abId, ch, freqMHz);
    channel.SendCommandFormat("AB_RUN_SETUP:%u", abId);
    return scope.Result();
}

int ET_HwControl::AbFreqSetAll(double freqMHz) {
    if (!std::isfinite(freqMHz)) return RUVOR_ERROR_INVALID_ARGUMENT;
    CommandChannel::FailureScope scope(channel);
    for (unsigned ch = 0; ch <= kMaxChannel; ++ch)
        channel.SendCommandFormat("AB_FREQ_SET:%u:%u=%.2f", abId, ch, freqMHz);
    channel.SendCommandFormat("AB_RUN_SETUP:%u", abId);
    return scope.Result();
}

int ET_HwControl::AbGainSet(unsigned ch, double gainDb) {
    if (ch > kMaxChannel || !std::isfinite(gainDb)) return RUVOR_ERROR_INVALID_ARGUMENT;
    CommandChannel::FailureScope scope(channel);
    channel.SendCommandFormat("AB_GAIN_SET:%u:%u=%.2f", abId, ch, gainDb);
    channel.SendCommandFormat("AB_RUN_SETUP:%u", abId);
    return scope.Result();
}

int ET_HwControl::AbFreqGet(unsigned ch, double* freqMHz) {
    if (ch > kMaxChannel) return RUVOR_ERROR_INVALID_ARGUMENT;
    return ChannelValueGet(channel, "AB_FREQ_GET", abId, ch, freqMHz);
}

int ET_HwControl::AbGainGet(unsigned ch, double* gainDb) {
    if (ch > kMaxChannel) return RUVOR_ERROR_INVALID_ARGUMENT;
    return ChannelValueGet(channel, "AB_GAIN_GET", abId, ch, gainDb);
}

int ET_HwControl::AbGainErrorGet(unsigned ch, double* errorDb) {
    if (ch > kMaxChannel) return RUVOR_ERROR_INVALID_ARGUMENT;
    return ChannelValueGet(channel, "AB_GAIN_ERR_GET", abId, ch, errorDb);
}

double BoxGainPlayable(double gainDb) {
    if (gainDb == kBoxChannelOff) return gainDb;
    if (gainDb > kBoxGainMaxDb) return kBoxGainMaxDb;
    if (gainDb < kBoxGainMinDb) return kBoxGainMinDb;
    return gainDb;
}

int ET_HwControl::AbMultiSetup(const double gain[kEtChannels], unsigned freqMHz,
                               unsigned char indices[kEtChannels], double errors[kEtChannels]) {
    for (int k = 0; k < kEtChannels; ++k) {
        indices[k] = kAttnIndexDefault;
        errors[k] = 0.0;
    }
    // A setup names each channel's frequency: one other than the memorised
    // tuning may leave the box tuned elsewhere.
    if (memo.tunedMHz != freqMHz) memo.tunedMHz = 0.0;
    for (int k = 0; k < kEtChannels; ++k) {
        // "nan" in the setup would be misread by the box: nothing is sent.
        if (!std::isfinite(gain[k])) {
            channel.FailureNote(RUVOR_ERROR_INVALID_ARGUMENT);
            return RUVOR_ERROR_INVALID_ARGUMENT;
        }
    }
    // A gain beyond the box's range would be refused and the channel left
    // as it was; the nearest gain it can play goes out instead.
    double played[kEtChannels];
    for (int k = 0; k < kEtChannels; ++k) played[k] = BoxGainPlayable(gain[k]);
    const int mhz = static_cast<int>(freqMHz);
    char command[kMultiSetupBufferSize];
    locale_free::Snprintf(command, sizeof(command),
                          "AB_MLT_SETUP:%d=%.2f,%d,%.2f,%d,%.2f,%d,%.2f,%d", static_cast<int>(abId),
                          played[0], mhz, played[1], mhz, played[2], mhz, played[3], mhz);
    channel.LogPrint("%s\n", command);

    char reply[kMultiSetupBufferSize] = {};
    const int status = channel.SendCommandReply(command, reply, sizeof(reply));
    reply[sizeof(reply) - 1] = '\0';
    channel.LogPrint("%s\n", reply);

    // The reply must hold the four indices and the four gain errors as
    // numbers: a channel whose setting the reply does not tell is not known
    // to play what was asked.
    bool complete = true;
    char* cursor = reply;
    char* field = NextToken(&cursor);
    for (unsigned k = 1; k <= kEtChannels; ++k) {
        if (field == nullptr) {
            complete = false;
            break;
        }
        if (!BoxIndex(field, &indices[k - 1])) complete = false;
        channel.LogPrint("Attn Index %u = %u\n", k, static_cast<unsigned>(indices[k - 1]));
        field = NextToken(&cursor);
    }
    channel.LogPrint("\n");
    for (unsigned k = 1; k <= kEtChannels; ++k) {
        if (field == nullptr) {
            complete = false;
            break;
        }
        // The setup's gain errors may come without decimals ("0").
        if (!DecimalField(field, false, &errors[k - 1])) complete = false;
        channel.LogPrint("Attn %u Error = %.2f\n", k, errors[k - 1]);
        field = NextToken(&cursor);
    }
    channel.LogPrint("\n");
    if (status != 0 || !complete) {
        channel.FailureNote(RUVOR_ERROR_INSTRUMENT);
        return RUVOR_ERROR_INSTRUMENT;
    }
    return RUVOR_SUCCESS;
}

int ET_HwControl::AbUniformSetup(unsigned ch, unsigned freqMHz, double gain, double* attnIndexOut,
                                 double* gainErrorOut) {
    const double gains[kEtChannels] = {gain, gain, gain, gain};
    unsigned char indices[kEtChannels];
    double errors[kEtChannels];
    const int status = AbMultiSetup(gains, freqMHz, indices, errors);
    const unsigned k = ch < kEtChannels ? ch : 0;
    *attnIndexOut = indices[k];
    *gainErrorOut = errors[k];
    return status;
}

void ET_HwControl::PdRegSet(unsigned char reg, unsigned value) {
    channel.SendCommandFormat("L1_PD_REG_SET:%u=0x%02X,0x%08X", pdId, static_cast<unsigned>(reg),
                              value);
}

int ET_HwControl::PdRegGet(unsigned char reg) {
    channel.SendCommandFormat("L1_PD_REG_GET:%u=0x%02X", pdId, static_cast<unsigned>(reg));
    return channel.NextReplyFieldInt();
}

int ET_HwControl::GapTimeoutSet(double us) {
    if (!(us >= 0.0 && us <= kGapTimeoutMaxUs)) return RUVOR_ERROR_INVALID_ARGUMENT;
    // Written once in the driver's life; a value below 1 us leaves the next
    // call free to write again.
    if (gapTimeoutUs >= 1.0) return RUVOR_SUCCESS;
    const uint32_t current = static_cast<uint32_t>(PdRegGet(1));
    // A refused read gives no bits 0..19 to keep.
    if (channel.lastStatus != 0) return RUVOR_ERROR_INSTRUMENT;
    const uint32_t units = static_cast<uint32_t>(std::trunc(us * 100.0));
    PdRegSet(1, (current & 0x000FFFFFu) | (units << 20));
    if (channel.lastStatus != 0) return RUVOR_ERROR_INSTRUMENT;
    gapTimeoutUs = us;
    return RUVOR_SUCCESS;
}

}  // namespace RuvOr
