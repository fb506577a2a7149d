// How the command line talks back: option types a reader understands at a
// glance in the help, and one line per mistake with a pointer to the help.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace bench_tool {

// The help's option column with readable types: "FILE" for "TEXT:FILE",
// "INTEGER 1..4" for "INT:INT in [1 - 4]", "NUMBER >= 0" for
// "FLOAT:NONNEGATIVE".
class ReadableFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* opt) const override;
};

// The readable form of a CLI11 type name (exposed for its test).
std::string ReadableType(const std::string& typeName);

// One line for a parse error: what is wrong, in the user's words.
std::string ParseErrorLine(const CLI::ParseError& e);

// "Run "dizevizi sweep --help" for its options." for the command being
// parsed, or the tool's overview when none is.
std::string HelpHint(const CLI::App& app);

}  // namespace bench_tool
