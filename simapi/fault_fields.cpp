// The simulator's fault kinds as fields "fault.<name>", one per row of its
// fault table, so that a new kind needs nothing here. They can be switched
// while the station runs; each reads back as the text last set ("" = off,
// the default, which every kind takes).
#include "fault_names.h"
#include "field_table.h"

namespace simapi {

std::vector<Field> FaultFields() {
    std::vector<Field> rows;
    for (const sim::FaultName& kind : sim::FaultNames()) {
        Field f;
        f.name = std::string("fault.") + kind.name;
        const std::string name = f.name;
        const std::string values = kind.values;
        auto set = kind.set;
        f.get = [name](const FieldTarget& t) {
            auto it = t.faultTexts.find(name);
            return it == t.faultTexts.end() ? std::string() : it->second;
        };
        f.set = [name, values, set](FieldTarget& t, const std::string& text, std::string& why) {
            if (!set(t.bench.faults, text)) {
                why = "takes " + values;
                return false;
            }
            t.faultTexts[name] = text;
            return true;
        };
        rows.push_back(std::move(f));
    }
    return rows;
}

}  // namespace simapi
