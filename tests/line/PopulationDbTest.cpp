// `sensitivity --population-db` on the run's backend: the population the
// store gives is the one a population file of the same runs holds (other
// products, stations and frequencies in the store left out), a search
// placed from it plays the same rounds as one placed from that file, and
// with too few DUTs the first round covers the whole range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "analysis/population_reads.h"
#include "line_fixtures.h"

namespace line_test {
namespace {

using nlohmann::json;

// A DUT run of product P on station S that adds its ports to the store and
// to the population file the tool keeps, so that the two can be compared.
std::string DutRun(int seed, double dutDbm, const std::string& db) {
    char level[32];
    std::snprintf(level, sizeof level, "%.2f", dutDbm);
    return "sensitivity --ports 1,2 --seed " + std::to_string(seed) + " --dut-sensitivity " +
           level + " --meta product=P --station-id S --db '" + db + "' --population pop.txt";
}

std::vector<line::PopulationRow> ReadFile(const std::string& path) {
    std::vector<line::PopulationRow> entries;
    std::istringstream lines(Read(path));
    line::PopulationRow e;
    while (lines >> e.segment >> e.sensitivityDbm >> e.widthDb) entries.push_back(e);
    return entries;
}

std::vector<line::PopulationRow> FromStore(const std::string& db, const line::PopulationKey& key,
                                           size_t recent = 200) {
    std::string why;
    std::unique_ptr<line::Store> store = line::Store::Open(db, why);
    std::vector<line::PopulationRow> rows;
    EXPECT_TRUE(store && line::ReadPopulation(*store, key, recent, rows, why)) << why;
    return rows;
}

json Record(const Scratch& scratch, const std::string& name) {
    return json::parse(Read(scratch.File(name)));
}

TEST(PopulationDbTest, TheStoreGivesTheFilesPopulationAndTheSameRounds) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    // In the same store, DUTs a prior must not take: another product on
    // S, product P on another station and at another frequency, all far
    // from P's DUTs on S.
    const std::string others[] = {"--meta product=Q --station-id S --dut-sensitivity -85",
                                  "--meta product=P --station-id T --dut-sensitivity -94",
                                  "--meta product=P --station-id S --freq 2437 "
                                  "--dut-sensitivity -94"};
    for (const std::string& other : others)
        for (int seed = 1; seed <= 3; ++seed) {
            const Ran r = Tool(scratch, "sensitivity --ports 1,2 --seed " + std::to_string(seed) +
                                            " " + other + " --db '" + db + "'");
            ASSERT_EQ(r.status, 0) << r.out;
        }
    const std::string fromStore =
        "sensitivity --ports 1,2 --seed 99 --dut-sensitivity -90.2 --meta product=P "
        "--station-id S --population-db '" +
        db + "'";
    for (int dut = 0; dut < 60; ++dut) {
        // P's DUTs spread over about a dB.
        const Ran r = Tool(scratch, DutRun(dut + 10, -90.0 + 0.2 * ((dut * 7) % 11 - 5), db));
        ASSERT_EQ(r.status, 0) << r.out;
        if (dut != 1) continue;
        // Four ports measured so far: too few, the round covers -84 to -96.
        const Ran few = Tool(scratch, fromStore + " --json few.json");
        ASSERT_EQ(few.status, 0) << few.out;
        EXPECT_NE(few.out.find("dizevizi sensitivity: --population-db (station S, product P, "
                               "2412 MHz): fewer than 5 earlier DUTs (segment 0: 4): the "
                               "first round covers the whole range\n"),
                  std::string::npos)
            << few.out;
        const json record = Record(scratch, "few.json");
        EXPECT_FALSE(record["run"]["plan"]["priors"][0].contains("centreDbm"));
        double highest = -200.0;
        for (const json& s : record["steps"])
            highest = std::max(highest, s["targetDbm"].get<double>());
        EXPECT_GT(highest, -85.0);
    }

    // The file holds P's ports on S alone, as the tool wrote them (to
    // 1/1000 dB); the store the same rows, in the same order.
    const std::vector<line::PopulationRow> file = ReadFile(scratch.File("pop.txt"));
    const std::vector<line::PopulationRow> stored = FromStore(db, {"S", "P", 2412.0});
    ASSERT_EQ(file.size(), 120u);
    ASSERT_EQ(stored.size(), file.size());
    for (size_t i = 0; i < file.size(); ++i) {
        EXPECT_EQ(stored[i].segment, file[i].segment);
        EXPECT_NEAR(stored[i].sensitivityDbm, file[i].sensitivityDbm, 0.0005) << i;
        EXPECT_NEAR(stored[i].widthDb, file[i].widthDb, 0.0005) << i;
    }
    // The most recent of each segment, oldest first.
    const std::vector<line::PopulationRow> latest = FromStore(db, {"S", "P", 2412.0}, 50);
    ASSERT_EQ(latest.size(), 50u);
    EXPECT_NEAR(latest.front().sensitivityDbm, file[70].sensitivityDbm, 0.0005);
    EXPECT_EQ(FromStore(db, {"S", "Q", 2412.0}).size(), 6u);

    // The store's rows as a file, to the last digit: the search placed from
    // the store plays what the one placed from that file plays.
    std::string exact;
    for (const line::PopulationRow& e : stored) {
        char row[96];
        std::snprintf(row, sizeof row, "%d %.17g %.17g\n", e.segment, e.sensitivityDbm, e.widthDb);
        exact += row;
    }
    FILE* f = std::fopen(scratch.File("exact.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(exact.c_str(), f);
    std::fclose(f);
    Ran r = Tool(scratch, fromStore + " --json a.json");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("fewer than"), std::string::npos) << r.out;
    r = Tool(scratch,
             "sensitivity --ports 1,2 --seed 99 --dut-sensitivity -90.2 --population exact.txt "
             "--json b.json");
    ASSERT_EQ(r.status, 0) << r.out;
    const json a = Record(scratch, "a.json"), b = Record(scratch, "b.json");
    EXPECT_EQ(a["steps"], b["steps"]);
    EXPECT_EQ(a["run"]["plan"]["priors"], b["run"]["plan"]["priors"]);
    EXPECT_EQ(a["run"]["plan"]["priors"][0]["duts"], 120);
    const json& source = a["run"]["plan"]["populationDb"];
    EXPECT_EQ(source["stationId"], "S");
    EXPECT_EQ(source["product"], "P");
    EXPECT_EQ(source["frequencyMHz"], 2412.0);
    // The prior lies about P's DUTs, not between them and the others.
    EXPECT_NEAR(a["run"]["plan"]["priors"][0]["centreDbm"].get<double>(), -90.0, 0.3);
}

TEST(PopulationDbTest, RefusedCombinations) {
    Scratch scratch;
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--population-db pop.sqlite", "--population-db: the run names no product"},
        {"--population-db pop.sqlite --population pop.txt --meta product=P",
         "--population and --population-db cannot be given together"},
    };
    for (const auto& c : cases) {
        const Ran r = Tool(scratch, std::string("sensitivity --ports 1 ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace line_test
