// How often each verdict of the bench tool is wrong: for `sweep --limit`,
// `sensitivity --limit`, `verify`, `tx --tolerance` and `cw --limit`, on
// every simulated model, with DUTs placed -1 to +1 dB from the limit the
// user gives (the level at the DUT port, the DUT's power, the port's CW
// level). Prints one table per command; not a timed test.
//
//   bench_verdicts [--duts N] [--commands sweep,verify,...] [--models pb,et,...]
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "verdict_runs.h"

namespace {

std::vector<std::string> List(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; std::getline(in, w, ',');)
        if (!w.empty()) words.push_back(w);
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    verdicts::Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--duts")
            settings.duts = std::atoi(value.c_str());
        else if (key == "--commands")
            settings.commands = List(value);
        else if (key == "--models")
            settings.models = List(value);
        else {
            std::cerr << "usage: bench_verdicts [--duts N] [--commands sweep,sensitivity,verify,"
                         "tx,cw] [--models pb,et,mimo,zelb]\n";
            return 2;
        }
    }
    if (settings.duts < 1) settings.duts = 1;
    return verdicts::RunAll(settings, std::cout);
}
