/*
 * Turns text values into fields of a Faults record by way of a table of rows, each pairing a name
 * and help text with a setter. SetFault finds the row and calls its setter, which passes the value
 * to one of the helpers at the top. The parsing helpers write their output only after accepting
 * the whole value, which is what leaves the record unchanged on a refusal. Both tables are
 * function-local statics, built on first use and shared by later callers.
 */
#include "fault_names.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace sim {

namespace {

// Only these exact lower-case spellings match, so "TRUE" is refused. Empty text counts as off,
// which lets "" reset a flag.
bool ReadFlag(const std::string& value, bool& out) {
    if (value.empty() || value == "0" || value == "false" || value == "off") {
        out = false;
        return true;
    }
    if (value == "1" || value == "true" || value == "on") {
        out = true;
        return true;
    }
    return false;
}

// A whole decimal number within [low, high]; `empty` when the value is "".
bool ReadInteger(const std::string& value, long low, long high, long empty, long& out) {
    // Handled before strtol, which finds no digits in "" and would make the check below refuse it.
    if (value.empty()) {
        out = empty;
        return true;
    }
    // strtol sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // `end` at the start means no digits, and text left at `end` refuses "40x". The errno test
    // matters where long is 32 bits: overflow then returns LONG_MAX, which equals INT_MAX and
    // would pass the range check.
    if (errno != 0 || end == value.c_str() || *end != '\0' || n < low || n > high) return false;
    out = n;
    return true;
}

bool ReadReplyFault(const std::string& value, ReplyFault& out) {
    struct Kind {
        const char* name;
        ReplyFault fault;
    };
    const Kind kinds[] = {{"", ReplyFault::None},       {"none", ReplyFault::None},
                          {"empty", ReplyFault::Empty}, {"garbled", ReplyFault::Garbled},
                          {"half", ReplyFault::Half},   {"long", ReplyFault::Long}};
    for (const Kind& k : kinds)
        if (value == k.name) {
            out = k.fault;
            return true;
        }
    return false;
}

// A comma list of operation names, each one the tester can refuse.
bool ReadOperations(const std::string& value, std::vector<std::string>& out) {
    // Names gather in a local list, so a bad name late in the value leaves `out` untouched.
    std::vector<std::string> names;
    size_t from = 0;
    // "SetTx,Capture" gives "SetTx" from 0 to the comma at 5, then "Capture" from 6 to the end at
    // 13. Spaces are not trimmed, so "SetTx, Capture" is refused, while "" skips the loop and
    // clears the list.
    while (from < value.size()) {
        size_t comma = value.find(',', from);
        if (comma == std::string::npos) comma = value.size();
        std::string name = value.substr(from, comma - from);
        const std::vector<std::string>& known = RefusableOperations();
        if (std::find(known.begin(), known.end(), name) == known.end()) return false;
        names.push_back(name);
        from = comma + 1;
    }
    out.swap(names);
    return true;
}

bool SetText(std::string& field, const std::string& value) {
    field = value;
    return true;
}

}  // namespace

// Spellings must equal the operation names passed to SimulatedTester::Contact, which compares
// whole strings.
const std::vector<std::string>& RefusableOperations() {
    static const std::vector<std::string> operations = {
        "SetRx", "SetTx", "SetTxRx", "Capture", "ContCapture", "ZelbEnable", "ZelbSetAttn"};
    return operations;
}

// The lambdas capture nothing, because FaultName holds a plain function pointer and a capturing
// lambda would not convert to one.
const std::vector<FaultName>& FaultNames() {
    static const std::vector<FaultName> table = {
        {"fail_command_prefix", "command prefix",
         [](Faults& f, const std::string& v) { return SetText(f.failCommandPrefix, v); }},
        {"reject_download", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.rejectDownload); }},
        {"sequence_never_finishes", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.sequenceNeverFinishes); }},
        {"reply_fault", "none, empty, garbled, half or long",
         [](Faults& f, const std::string& v) { return ReadReplyFault(v, f.replyFault); }},
        {"reply_fault_prefix", "command prefix (empty: all)",
         [](Faults& f, const std::string& v) { return SetText(f.replyFaultPrefix, v); }},
        {"missing_detector", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.missingDetector); }},
        {"refuse_operation",
         "comma list of SetRx, SetTx, SetTxRx, Capture, ContCapture, ZelbEnable, ZelbSetAttn",
         [](Faults& f, const std::string& v) { return ReadOperations(v, f.refusedOperations); }},
        {"link_drops_after", "commands still answered (-1 or empty: never)",
         [](Faults& f, const std::string& v) {
             long n = 0;
             // A count of 0 is accepted too and loses the link at the next contact. The INT_MAX
             // limit keeps the cast below lossless.
             if (!ReadInteger(v, -1, INT_MAX, -1, n)) return false;
             f.linkCommandsLeft = static_cast<int>(n);
             return true;
         }},
        {"link_drops_at", "command or operation prefix (empty: none)",
         [](Faults& f, const std::string& v) { return SetText(f.linkDropsAtPrefix, v); }},
        {"slow_reply_ms", "extra delay of a reply, ms",
         [](Faults& f, const std::string& v) {
             long n = 0;
             if (!ReadInteger(v, 0, 3600000, 0, n)) return false;
             f.slowReplyMs = static_cast<unsigned>(n);
             return true;
         }},
        {"slow_reply_prefix", "command prefix (empty: all)",
         [](Faults& f, const std::string& v) { return SetText(f.slowReplyPrefix, v); }},
        {"nan_samples", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.nanCaptureSamples); }},
        {"error_text_prefix", "command prefix",
         [](Faults& f, const std::string& v) { return SetText(f.errorTextPrefix, v); }},
        {"tx_done_flaps", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.txDoneFlaps); }},
    };
    return table;
}

bool SetFault(Faults& faults, const std::string& name, const std::string& value) {
    for (const FaultName& row : FaultNames())
        if (name == row.name) return row.set(faults, value);
    return false;
}

}  // namespace sim
