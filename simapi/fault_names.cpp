// Interim table of the simulator's fault kinds (see fault_names.h).
#include "fault_names.h"

namespace sim {

namespace {

// Spellings are matched exactly, so "ON" is refused. An empty text counts as off, which lets a
// caller clear a flag with "". On refusal the output keeps its value.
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

// Empty text selects None, as it clears a flag in ReadFlag; an unknown word leaves the output
// unchanged.
bool ReadReplyFault(const std::string& value, ReplyFault& out) {
    if (value.empty() || value == "none")
        out = ReplyFault::None;
    else if (value == "empty")
        out = ReplyFault::Empty;
    else if (value == "garbled")
        out = ReplyFault::Garbled;
    else
        return false;
    return true;
}

}  // namespace

const std::vector<FaultName>& FaultNames() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The lambdas capture nothing, which lets them convert to the plain function
    // pointer in FaultName. The prefix rows use the comma operator to assign and then return true,
    // so they take any text.
    static const std::vector<FaultName> table = {
        {"fail_command_prefix", "command prefix",
         [](Faults& f, const std::string& v) { return f.failCommandPrefix = v, true; }},
        {"reject_download", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.rejectDownload); }},
        {"sequence_never_finishes", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.sequenceNeverFinishes); }},
        {"reply_fault", "none, empty or garbled",
         [](Faults& f, const std::string& v) { return ReadReplyFault(v, f.replyFault); }},
        {"reply_fault_prefix", "command prefix (empty: all)",
         [](Faults& f, const std::string& v) { return f.replyFaultPrefix = v, true; }},
        {"missing_detector", "0 or 1",
         [](Faults& f, const std::string& v) { return ReadFlag(v, f.missingDetector); }},
    };
    return table;
}

}  // namespace sim
