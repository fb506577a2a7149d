// The simulator's fault kinds as fields "fault.<kind>"; each can be turned on
// and off while the station runs.
#include "field_table.h"

namespace simapi {

std::vector<Field> FaultFields() {
    std::vector<Field> rows;
    rows.push_back(TextField("fault.fail_command_prefix", [](const FieldTarget& t) -> std::string& {
        return t.bench.faults.failCommandPrefix;
    }));
    rows.push_back(FlagField("fault.reject_download", false, [](const FieldTarget& t) -> bool& {
        return t.bench.faults.rejectDownload;
    }));
    rows.push_back(FlagField("fault.sequence_never_finishes", false,
                             [](const FieldTarget& t) -> bool& {
                                 return t.bench.faults.sequenceNeverFinishes;
                             }));
    rows.push_back(ChoiceField(
        "fault.reply", false,
        {{"none", static_cast<int>(sim::ReplyFault::None)},
         {"empty", static_cast<int>(sim::ReplyFault::Empty)},
         {"garbled", static_cast<int>(sim::ReplyFault::Garbled)}},
        [](const FieldTarget& t) { return static_cast<int>(t.bench.faults.replyFault); },
        [](const FieldTarget& t, int v) {
            t.bench.faults.replyFault = static_cast<sim::ReplyFault>(v);
        }));
    rows.push_back(TextField("fault.reply_prefix", [](const FieldTarget& t) -> std::string& {
        return t.bench.faults.replyFaultPrefix;
    }));
    rows.push_back(FlagField("fault.missing_detector", false, [](const FieldTarget& t) -> bool& {
        return t.bench.faults.missingDetector;
    }));
    return rows;
}

}  // namespace simapi
