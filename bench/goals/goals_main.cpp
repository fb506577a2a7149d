// The goals table of test time: `sensitivity` and `verify` against what a
// test engineer writes on the per-step loop, the information bound and the
// fixed sweep, for every model, waterfall width, rate and latency.
//
//   bench_goals [--quick] [--duts N] [--spread DB] [--models et,pb,mimo]
//               [--widths 1,2,3,4] [--latencies 1,5,20]
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "goal_cells.h"

namespace {

template <typename T>
std::vector<T> List(const std::string& text) {
    std::vector<T> values;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        std::istringstream one(item);
        T v{};
        if (one >> v) values.push_back(v);
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    goals::GoalSettings settings;
    std::vector<std::string> models{"et", "pb", "mimo"};
    std::vector<double> widths{1.0, 2.0, 3.0, 4.0};
    std::vector<unsigned> latencies{1, 5, 20};
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        const bool more = i + 1 < argc;
        if (key == "--quick") {
            // A few seeds for CI, apart from the tests' and the full run's.
            settings.duts = settings.verifyDuts = 8;
            settings.tuneDuts = 40;
            settings.seedBase = 910000;
        } else if (key == "--duts" && more) {
            settings.duts = settings.verifyDuts = std::atoi(argv[++i]);
        } else if (key == "--spread" && more) {
            settings.productSpreadDb = std::atof(argv[++i]);
        } else if (key == "--models" && more) {
            models = List<std::string>(argv[++i]);
        } else if (key == "--widths" && more) {
            widths = List<double>(argv[++i]);
        } else if (key == "--latencies" && more) {
            latencies = List<unsigned>(argv[++i]);
        } else {
            std::cerr
                << "usage: bench_goals [--quick] [--duts N] [--spread DB] [--models et,pb,mimo] "
                   "[--widths 1,2,3,4] [--latencies 1,5,20]\n";
            return 2;
        }
    }
    if (settings.duts < 1) settings.duts = settings.verifyDuts = 1;
    return goals::RunCells(goals::AllCells(models, widths, {0, 7}, latencies), settings, std::cout);
}
