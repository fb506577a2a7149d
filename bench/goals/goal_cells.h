// The goals table: for every cell (model, waterfall width, rate, latency)
// the adaptive commands against the baselines a test engineer writes, the
// information bound and the fixed sweep, each cell marked with the goals it
// meets.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace goals {

struct Cell {
    std::string model;  // et, pb, mimo
    double widthDb = 2.0;
    int segment = 0;  // 0: 6 Mb/s, 7: 54 Mb/s
    unsigned latencyMs = 5;
};

struct GoalSettings {
    int duts = 300;        // per method and cell
    int tuneDuts = 200;    // DUTs each baseline configuration is tuned on
    int verifyDuts = 300;  // per verify offset
    uint64_t seedBase = 70000;
    double p95Db = 0.2;            // the precision the methods are compared at
    int populationSize = 60;       // earlier DUTs of the product in its file
    double productSpreadDb = 1.0;  // standard deviation of the product's sensitivities
};

// Every cell of the models, widths, rates and latencies.
std::vector<Cell> AllCells(const std::vector<std::string>& models,
                           const std::vector<double>& widths, const std::vector<int>& segments,
                           const std::vector<unsigned>& latencies);

// Runs the cells and prints the tables; 0, or 1 when a run failed.
int RunCells(const std::vector<Cell>& cells, const GoalSettings& settings, std::ostream& out);

}  // namespace goals
