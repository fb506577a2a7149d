/*
 * Rewords CLI11's texts for a reader: the type column of the help, and a single line for each
 * parse error. ReadableType serves both, so a type reads the same in the help and in the message
 * about a missing value. Errors are recognised by regular expressions over CLI11's English
 * sentences, tried one after another; a sentence that fits none of them is returned with its own
 * wording.
 */
#include "cli/help_format.h"

#include <regex>
#include <sstream>

namespace bench_tool {

namespace {

// "2147483647" as an upper end says "no upper end".
std::string Range(const std::string& low, const std::string& high) {
    // The ends are compared as text, the way an int or unsigned range prints them. An end printed
    // as 2.14748e+09 would not match and would stay an ordinary range.
    if (high == "2147483647" || high == "4294967295") return ">= " + low;
    return low + ".." + high;
}

std::string Base(const std::string& base) {
    if (base == "FLOAT") return "NUMBER";
    if (base == "INT" || base == "UINT") return "INTEGER";
    return base;
}

}  // namespace

std::string ReadableType(const std::string& typeName) {
    static const std::regex kBaseAndCheck(R"(^(TEXT|INT|UINT|FLOAT):(.*)$)");
    // The type before "in" is optional because CLI11's Range writes "INT in [1 - 4]" while the
    // number checks in options.cpp write only "in [0.05 - 30]".
    static const std::regex kRange(R"(^(?:INT |UINT |FLOAT )?in \[([^ ]+) - ([^ ]+)\]$)");
    std::smatch m;
    if (!std::regex_match(typeName, m, kBaseAndCheck)) return Base(typeName);
    const std::string base = m[1];
    const std::string check = m[2];
    std::smatch r;
    if (std::regex_match(check, r, kRange)) return Base(base) + " " + Range(r[1], r[2]);
    if (check == "NONNEGATIVE") return Base(base) + " >= 0";
    if (check == "POSITIVE") return Base(base) + " > 0";
    // A file name, a choice of words ({none,pb,...}) or our own type name.
    return check;
}

std::string ReadableFormatter::make_option_opts(const CLI::Option* opt) const {
    std::ostringstream out;
    if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
    if (opt->get_type_size() != 0) {
        if (!opt->get_type_name().empty()) out << " " << ReadableType(opt->get_type_name());
        if (!opt->get_default_str().empty()) out << " (default " << opt->get_default_str() << ")";
        // An open-ended list gets ",..."; otherwise a fixed count is shown, so --offsets with
        // expected(4) gets " x 4".
        if (opt->get_expected_max() == CLI::detail::expected_max_vector_size)
            out << ",...";
        else if (opt->get_expected_min() > 1)
            out << " x " << opt->get_expected();
        if (opt->get_required()) out << " (required)";
    }
    if (!opt->get_excludes().empty()) {
        out << " (not with";
        for (const CLI::Option* other : opt->get_excludes()) out << " " << other->get_name();
        out << ")";
    }
    return out.str();
}

std::string ParseErrorLine(const CLI::ParseError& e) {
    // A named copy, because the match results below point into this string and are read after the
    // match.
    std::string what = e.what();
    const std::string name = e.get_name();
    if (name == "RequiredError" && what.find("subcommand") != std::string::npos)
        return "give one command: info, sweep, sensitivity, verify, tx, cw, compare or replay";
    {
        static const std::regex kExtras(
            R"(^The following arguments? (?:was|were) not expected: (.*)$)");
        std::smatch m;
        if (std::regex_match(what, m, kExtras)) return "unexpected argument: " + std::string(m[1]);
    }
    {
        static const std::regex kCount(R"(^(\S+): (\d+) required (.*) missing$)");
        std::smatch m;
        if (std::regex_match(what, m, kCount))
            return std::string(m[1]) + " needs a value (" + ReadableType(m[3]) + ")";
    }
    {
        static const std::regex kExcludes(R"(^(\S+) excludes (\S+)$)");
        std::smatch m;
        if (std::regex_match(what, m, kExcludes))
            return std::string(m[1]) + " and " + std::string(m[2]) + " cannot be given together";
    }
    {
        static const std::regex kRange(R"(^(\S+): Value (\S+) not in range (\S+) to (\S+)$)");
        std::smatch m;
        if (std::regex_match(what, m, kRange)) {
            const std::string range = Range(m[3], m[4]);
            // Value 0 against 1 to 2147483647 gives the range ">= 1" and the text "is below 1";
            // value 5 against 1 to 4 gives "is outside 1..4".
            return std::string(m[1]) + ": " + std::string(m[2]) +
                   (range[0] == '>' ? " is below " + std::string(m[3]) : " is outside " + range);
        }
    }
    {
        static const std::regex kCount(
            R"(^(\S+): At (least|most) (\d+) required but received (\d+)$)");
        std::smatch m;
        if (std::regex_match(what, m, kCount))
            return std::string(m[1]) + " takes " + (m[2] == "least" ? "" : "at most ") +
                   std::string(m[3]) + " values, not " + std::string(m[4]);
    }
    // CLI11's texts as they stand otherwise, on one line.
    for (char& c : what)
        if (c == '\n') c = ' ';
    return what;
}

std::string HelpHint(const CLI::App& app) {
    // The empty filter returns every subcommand, parsed or not, so parsed() has to pick the one in
    // use.
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->parsed())
            return "Run \"dizevizi " + sub->get_name() + " --help\" for its options.";
    return "Run \"dizevizi --help\" for the commands.";
}

}  // namespace bench_tool
