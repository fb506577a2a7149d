// The text command channel to the instrument firmware: sends commands through
// the tester handle, splits replies into fields, times each exchange and
// writes the command log.
#pragma once

#include <cstdint>

#include "channel/logger_switch.h"
#include "codes/ruvor_errors.h"
#include "duved.h"
#include "os_clock.h"

namespace RuvOr {

class CommandChannel {
public:
    explicit CommandChannel(LoggerSwitch& loggerSwitch);

    // Sends `text`; the reply goes to `reply`. Returns the command status, or
    // -101 without a tester handle. A reply that starts with "ERROR" (the
    // firmware's answer to a command it did not carry out, where a value or
    // an empty reply is expected) gives RUVOR_ERROR_INSTRUMENT even when the
    // status is 0; `lastStatus` then holds that code as well.
    int SendCommand(const char* text);
    // Formats into `command` (bounded: a longer text is cut to 99 characters)
    // and sends it with SendCommand. No argument may point into `command`.
    // A floating-point argument that is NaN or infinite is refused: nothing is
    // sent and the result is RUVOR_ERROR_INVALID_ARGUMENT (also noted as the
    // channel's failure, see FailuresClear).
    int SendCommandFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // As SendCommand, with the reply into the caller's buffer.
    int SendCommandReply(const char* text, char* replyBuf, unsigned replySize);
    // Next field of `reply`, split in place. The first field runs from the
    // start of the reply to the first comma or blank (nothing skipped, so " 0"
    // gives an empty first field); the later fields start behind the reply's
    // first comma and each runs to the next comma, blanks kept ("12, 34" gives
    // "12" then " 34"). " " for an empty reply; null when no further field
    // exists ("5 6" has only "5").
    char* NextReplyField();
    // Next field converted as a decimal integer; a missing field is 0.
    int NextReplyFieldInt();
    // Middleware commands: the result of MiscMwCmd. A middleware command has
    // no reply buffer; its answer text is the handle's lastErrorText, which
    // is cleared before the command so that an earlier operation's text is
    // not taken for it. Status 0 with an error text there gives
    // RUVOR_ERROR_INSTRUMENT, as for text commands.
    int SendMiddlewareCommand(const char* name);
    int SendMiddlewareStepCommand(const char* name, unsigned step, double value);
    // Milliseconds since `stamp` (unsigned 32-bit arithmetic); restarts it.
    unsigned ElapsedMs();
    // Formats to the console and appends to "log/log_all.txt", when the
    // class's logger switch is on.
    void LogPrint(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Sets the class's logger switch from "Vantor_Logger.ini".
    void ReadLoggerSwitch();
    // LogPrint writes (the class's logger switch is on): callers that build a
    // long text for the log skip the work when it would be dropped.
    bool LogOn() const {
        return loggerSwitch_->on;
    }

    int VsaRegGet(unsigned char reg);
    int VsgRegGet(unsigned char reg);
    void VsaRegSet(unsigned char reg, unsigned value);
    void VsgRegSet(unsigned char reg, unsigned value);
    // Read-modify-write of register bits.
    void VsaRegBitsSet(unsigned char reg, unsigned mask);
    void VsaRegBitsClear(unsigned char reg, unsigned mask);
    void VsgRegBitsSet(unsigned char reg, unsigned mask);
    void VsgRegBitsClear(unsigned char reg, unsigned mask);
    // Decimal form of the VSA trigger-delay register: "L1_VSA_REG_SET=12,%u".
    void VsaTriggerDelaySet(unsigned value);
    // Sends every non-empty line of a text file as a raw command; -114 when
    // the file cannot be opened or closed.
    int SendCommandFile(const char* path);

    // Failure watch over the text commands: the first failure since the last
    // FailuresClear, as a switch-layer code: RUVOR_ERROR_INSTRUMENT for a
    // command the instrument answered with a non-zero status,
    // RUVOR_ERROR_INVALID_ARGUMENT for one refused for a non-finite number.
    // An operation that sends several commands whose statuses it does not
    // look at one by one clears the watch on entry and reports Failure() at
    // the end, so the commands on the wire stay the same whatever fails.
    void FailuresClear() {
        failure_ = 0;
    }
    int Failure() const {
        return failure_;
    }
    // Notes a failure found outside the channel (a tester operation refused,
    // a reply that is not what the command returns); the first one is kept.
    void FailureNote(int code) {
        if (failure_ == 0) failure_ = code;
    }
    // Notes a tester operation (SetRx, SetTx, SetTxRx, ...) that returned
    // non-zero as RUVOR_ERROR_INSTRUMENT; passes `rc` on.
    int TesterResultNote(int rc) {
        if (rc != 0) FailureNote(RUVOR_ERROR_INSTRUMENT);
        return rc;
    }

    // The failure watch of one routine inside an operation's watch: Result()
    // is the routine's own first failure; when the scope ends, the
    // operation's watch holds the first failure of both.
    class FailureScope {
    public:
        explicit FailureScope(CommandChannel& channel)
            : channel_(channel), outer_(channel.Failure()) {
            channel.FailuresClear();
        }
        ~FailureScope() {
            const int inner = channel_.Failure();
            channel_.FailuresClear();
            channel_.FailureNote(outer_ != 0 ? outer_ : inner);
        }
        FailureScope(const FailureScope&) = delete;
        FailureScope& operator=(const FailureScope&) = delete;
        int Result() const { return channel_.Failure(); }

    private:
        CommandChannel& channel_;
        int outer_;
    };

    // Converts a reply field as a decimal integer (leading blanks skipped,
    // optional sign, digits up to the first non-digit; 0 without digits or for
    // null). Digits accumulate modulo 2^32, so a register value with the top
    // bit set ("4294967295") survives the round trip as -1 / 0xFFFFFFFF.
    static int FieldToInt(const char* field);
    // Whether a reply is the firmware's error text ("ERROR: ...").
    static bool IsErrorReply(const char* reply);
    // The status of an exchange with the tester as the library takes it:
    // `status`, or RUVOR_ERROR_INSTRUMENT when the status is 0 but the
    // reply is an error text (a command the firmware did not carry out).
    // Every exchange made outside the channel goes through this rule too.
    static int ReplyStatus(int status, const char* reply) {
        return status == 0 && reply != nullptr && IsErrorReply(reply) ? RUVOR_ERROR_INSTRUMENT
                                                                      : status;
    }

    // The tester's analyser and generator port records; null without a
    // tester handle or record.
    DuvedVsaPort* VsaPort() const;
    DuvedVsgPort* VsgPort() const;

    duvedHndl* tester = nullptr;
    int lastStatus = 0;
    char reply[1024] = {};
    char* fieldCursor = nullptr;
    char* fieldContext = nullptr;
    char command[100] = {};
    WallTime stamp = {0, 0};
    uint32_t logLevel = 0;

private:
    // Sends through MiscReqParm into `buffer`, terminates it, times and logs.
    int Exchange(const char* text, char* buffer, unsigned size);
    // Sends through MiscMwCmd, times and logs; `step` null for a command
    // without step (sent as step -1, value -1.0).
    int MiddlewareExchange(const char* name, const unsigned* step, double value);

    LoggerSwitch* loggerSwitch_;
    static constexpr char kErrorReplyPrefix[] = "ERROR";

    int failure_ = 0;
    char blankField_[2] = {' ', '\0'};
};

}  // namespace RuvOr
