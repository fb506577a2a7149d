#include "channel/CommandChannel.h"

#include <climits>
#include <cstdarg>
#include <cstring>

#include "codes/ruvor_errors.h"
#include "locale_free_format.h"

namespace RuvOr {

CommandChannel::CommandChannel(LoggerSwitch& loggerSwitch) : loggerSwitch_(&loggerSwitch) {}

int CommandChannel::Exchange(const char* text, char* buffer, unsigned size) {
    stamp = OsNow();
    buffer[0] = '\0';
    const int wireSize = size > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    lastStatus = tester->MiscReqParm(text, buffer, wireSize, nullptr, 1);
    // The tester may fill the buffer without a terminator.
    buffer[size - 1] = '\0';
    fieldCursor = nullptr;
    fieldContext = nullptr;
    // The firmware may answer a command it did not carry out with status 0
    // and an error text in place of its value: that is a refusal too.
    lastStatus = ReplyStatus(lastStatus, buffer);
    if (lastStatus != 0) FailureNote(RUVOR_ERROR_INSTRUMENT);
    if (logLevel != 0) {
        LogPrint("HXV TX : %-60s %5u ms\n", text, ElapsedMs());
        if (buffer[0] != '\0') LogPrint("HXV RX : %-60.60s\n", buffer);
    }
    return lastStatus;
}

bool CommandChannel::IsErrorReply(const char* reply) {
    return std::strncmp(reply, kErrorReplyPrefix, sizeof kErrorReplyPrefix - 1) == 0;
}

int CommandChannel::SendCommand(const char* text) {
    if (tester == nullptr || text == nullptr) return RUVOR_ERROR_NULL_POINTER;
    return Exchange(text, reply, sizeof reply);
}

int CommandChannel::SendCommandFormat(const char* format, ...) {
    if (format == nullptr) return RUVOR_ERROR_NULL_POINTER;
    va_list args;
    va_start(args, format);
    const bool finite = locale_free::NumbersFinite(format, args);
    if (finite) locale_free::Vsnprintf(command, sizeof command, format, args);
    va_end(args);
    if (!finite) {
        FailureNote(RUVOR_ERROR_INVALID_ARGUMENT);
        return RUVOR_ERROR_INVALID_ARGUMENT;
    }
    return SendCommand(command);
}

int CommandChannel::SendCommandReply(const char* text, char* replyBuf, unsigned replySize) {
    if (tester == nullptr || text == nullptr || replyBuf == nullptr || replySize == 0)
        return RUVOR_ERROR_NULL_POINTER;
    return Exchange(text, replyBuf, replySize);
}

char* CommandChannel::NextReplyField() {
    reply[sizeof reply - 1] = '\0';
    if (fieldCursor == nullptr) {
        if (reply[0] == '\0') return blankField_;
        // Later fields start behind the first comma, wherever the first field ends.
        char* firstComma = std::strchr(reply, ',');
        char* firstEnd = reply + std::strcspn(reply, ", ");
        fieldContext = firstComma != nullptr ? firstComma + 1 : nullptr;
        *firstEnd = '\0';
        fieldCursor = reply;
        return fieldCursor;
    }
    if (fieldContext == nullptr) return nullptr;
    char* field = fieldContext;
    char* comma = std::strchr(field, ',');
    if (comma != nullptr) {
        *comma = '\0';
        fieldContext = comma + 1;
    } else {
        fieldContext = nullptr;
    }
    fieldCursor = field;
    return fieldCursor;
}

int CommandChannel::NextReplyFieldInt() {
    return FieldToInt(NextReplyField());
}

int CommandChannel::FieldToInt(const char* field) {
    if (field == nullptr) return 0;
    while (*field == ' ' || *field == '\t') ++field;
    bool negative = false;
    if (*field == '+' || *field == '-') negative = *field++ == '-';
    uint32_t value = 0;
    for (; *field >= '0' && *field <= '9'; ++field)
        value = value * 10u + static_cast<uint32_t>(*field - '0');
    if (negative) value = 0u - value;
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

int CommandChannel::MiddlewareExchange(const char* name, const unsigned* step, double value) {
    stamp = OsNow();
    tester->lastErrorText[0] = '\0';
    const int result = tester->MiscMwCmd(name, step != nullptr ? static_cast<int>(*step) : -1,
                                         step != nullptr ? value : -1.0);
    const unsigned ms = ElapsedMs();
    if (logLevel >= 2) {
        if (step == nullptr)
            LogPrint("HXV-MW : %s\n", name);
        else
            LogPrint("HXV-MW : %s, %5u, %f\n", name, *step, value);
        LogPrint("HXV-MW : Ret: %d, Time: %5u ms\n", result, ms);
    }
    tester->lastErrorText[sizeof tester->lastErrorText - 1] = '\0';
    return ReplyStatus(result, tester->lastErrorText);
}

int CommandChannel::SendMiddlewareCommand(const char* name) {
    if (tester == nullptr || name == nullptr) return RUVOR_ERROR_NULL_POINTER;
    return MiddlewareExchange(name, nullptr, 0.0);
}

int CommandChannel::SendMiddlewareStepCommand(const char* name, unsigned step, double value) {
    if (tester == nullptr || name == nullptr) return RUVOR_ERROR_NULL_POINTER;
    return MiddlewareExchange(name, &step, value);
}

unsigned CommandChannel::ElapsedMs() {
    const WallTime now = OsNow();
    // Unsigned 32-bit arithmetic on the low 32 bits of the seconds: wraps
    // harmlessly instead of overflowing.
    const uint32_t seconds = static_cast<uint32_t>(static_cast<uint64_t>(now.seconds)) -
                             static_cast<uint32_t>(static_cast<uint64_t>(stamp.seconds));
    const uint32_t ms = seconds * 1000u - stamp.millis + now.millis;
    stamp = now;
    return ms;
}

DuvedVsaPort* CommandChannel::VsaPort() const {
    if (tester == nullptr || tester->vsaSettings == nullptr) return nullptr;
    return tester->vsaSettings->vsaPort;
}

DuvedVsgPort* CommandChannel::VsgPort() const {
    if (tester == nullptr || tester->vsgSettings == nullptr) return nullptr;
    return tester->vsgSettings->vsgPort;
}

}  // namespace RuvOr
