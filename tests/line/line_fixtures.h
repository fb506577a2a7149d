// What the store tests share: a fresh store per test on the backend the
// run was started for (an SQLite file, or a database on a PostgreSQL server
// the tests start themselves when DIZEVIZI_LINE_BACKEND=postgres), small
// records in the bench tool's layout, and counts read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "store/store.h"

namespace line_test {

// True when this run is against PostgreSQL.
bool OnPostgres();

// A scratch folder removed at the end of the test.
class Scratch {
public:
    Scratch();
    ~Scratch();
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// The target of an empty store: a file in `scratch`, or a new database;
// "" when no PostgreSQL server can run here (the test skips).
std::string FreshStore(const Scratch& scratch);

// A target that names a store nobody can reach, of the same backend.
std::string UnreachableStore(const Scratch& scratch);

// A sensitivity record of one port with `steps` sweep steps.
nlohmann::json Record(const std::string& runId, const std::string& station, const std::string& dut,
                      double sensitivityDbm, int steps = 3);

int64_t Count(line::Store& store, const std::string& sql);

// The bench tool run in `scratch` with its own spool folder: the exit
// status and what it wrote on stdout and stderr together.
struct Ran {
    int status = -1;
    std::string out;
};
Ran Tool(const Scratch& scratch, const std::string& args);

std::string Read(const std::string& path);

#define FRESH_STORE_OR_SKIP(var, scratch)        \
    const std::string var = FreshStore(scratch); \
    if (var.empty()) GTEST_SKIP() << "no PostgreSQL server here"

}  // namespace line_test
