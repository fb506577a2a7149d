/*
 * Prints the library, switch layer and tester versions, then the detected model and serial number.
 * The versions need only a created station, so they are printed before detection runs and still
 * appear when it fails.
 */
#include <cstring>
#include <sstream>
#include <string>

#include "DIzevIzi.h"
#include "commands/commands.h"
#include "duved.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

// The first line of a text, without its line break.
std::string FirstLine(const char* text, size_t size) {
    // strnlen keeps the read inside the buffer when no terminator is found. Without a line break
    // find gives npos, and substr returns the whole text.
    std::string s(text, strnlen(text, size));
    return s.substr(0, s.find('\n'));
}

}  // namespace

int RunInfo(const Options& options, std::ostream& out, std::ostream& err) {
    Station station;
    if (station.Create(options.station, 0, err) != 0) return kExitFailure;

    char version[256] = {0};
    HXEXT_GetVersion(version, static_cast<int>(sizeof version));
    std::istringstream lines(std::string(version, strnlen(version, sizeof version)));
    std::string library, switchLayer;
    std::getline(lines, library);
    std::getline(lines, switchLayer);
    char tester[1000] = {0};
    duvedVersion(tester, static_cast<int>(sizeof tester));
    out << "library:      " << library << "\n"
        << "switch layer: " << switchLayer << "\n"
        << "tester:       " << FirstLine(tester, sizeof tester) << "\n";

    int rc = station.Detect(err);
    // Printed whatever rc is, so a failed detection changes the exit status but not the layout.
    out << TextFormat("model:        %s (model type %d)\n", ModelTypeName(station.modelType()),
                      station.modelType())
        << "serial:       " << (station.serial().empty() ? "-" : station.serial()) << "\n";
    return rc == 0 ? kExitOk : kExitFailure;
}

}  // namespace bench_tool
