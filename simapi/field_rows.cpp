// Row makers of the field table: each parses and checks its value before
// anything changes.
#include "field_table.h"
#include "field_values.h"

namespace simapi {

namespace {
std::string RangeText(double low, double high) {
    return "a number from " + FormatNumber(low) + " to " + FormatNumber(high);
}
}  // namespace

// The same accessor serves reading and writing, and the lambdas hold copies of it and of the
// limits, so the row stays usable after this call. The fixed flag is only recorded in the row; the
// setter does not consult it.
Field NumberField(const std::string& name, bool fixed, double low, double high, NumberRef ref) {
    Field f;
    f.name = name;
    f.fixedAtStart = fixed;
    f.get = [ref](const FieldTarget& t) { return FormatNumber(ref(t)); };
    f.set = [ref, low, high](FieldTarget& t, const std::string& text, std::string& why) {
        double value = 0.0;
        if (!ParseNumber(text, low, high, value)) {
            why = "takes " + RangeText(low, high);
            return false;
        }
        ref(t) = value;
        return true;
    };
    return f;
}

Field FlagField(const std::string& name, bool fixed, FlagRef ref) {
    Field f;
    f.name = name;
    f.fixedAtStart = fixed;
    // Reads back in one form, "1" or "0", whatever spelling ParseFlag accepted.
    f.get = [ref](const FieldTarget& t) { return std::string(ref(t) ? "1" : "0"); };
    f.set = [ref](FieldTarget& t, const std::string& text, std::string& why) {
        bool value = false;
        if (!ParseFlag(text, value)) {
            why = "takes 0 or 1";
            return false;
        }
        ref(t) = value;
        return true;
    };
    return f;
}

Field ChoiceField(const std::string& name, bool fixed,
                  std::vector<std::pair<std::string, int>> choices,
                  std::function<int(const FieldTarget&)> get,
                  std::function<void(const FieldTarget&, int)> set) {
    Field f;
    f.name = name;
    f.fixedAtStart = fixed;
    f.numeric = false;
    f.get = [choices, get](const FieldTarget& t) {
        int value = get(t);
        // The first match wins: if two words share a number, both can be set, but the earlier one
        // is read back.
        for (const auto& c : choices)
            if (c.second == value) return c.first;
        // A value without a word is shown as a number; the cast would turn -1 into
        // 18446744073709551615.
        return FormatUnsigned(static_cast<uint64_t>(value));
    };
    f.set = [choices, set](FieldTarget& t, const std::string& text, std::string& why) {
        // Only the input is lowered, so the words in the choices must be lower-case themselves: an
        // entry "Abc" would never match.
        const std::string word = ToLower(text);
        for (const auto& c : choices)
            if (c.first == word) {
                set(t, c.second);
                return true;
            }
        // The refusal lists the words in table order, so choices "a" and "b" give "takes one of a
        // b".
        why = "takes one of";
        for (const auto& c : choices) why += " " + c.first;
        return false;
    };
    return f;
}

}  // namespace simapi
