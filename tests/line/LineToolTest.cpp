// The tool's line commands as a user runs them, on the run's backend: a
// measuring command writing its record with --db, import of a record file
// sent twice, a simulated line with a drift caught and its report page
// rendered in headless Chromium, and correlate's offsets applied with
// --offsets-file bringing a golden unit's stations together and picked by
// the run's station.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "line_fixtures.h"

namespace line_test {
namespace {

TEST(LineToolTest, ACommandWritesItsRecordAndImportingItAgainStoresNothingTwice) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    Ran r = Tool(scratch,
                 "sensitivity --ports 1,2 --dut-sensitivity -90.3 --json s.json --db '" + db + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    r = Tool(scratch, "line import --db '" + db + "' s.json s.json");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0 run(s) stored, 2 already in the store"), std::string::npos) << r.out;
    std::string why;
    auto store = line::Store::Open(db, why);
    ASSERT_TRUE(store) << why;
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM runs"), 1);
    EXPECT_EQ(Count(*store,
                    "SELECT COUNT(*) FROM measurements WHERE kind = 'sensitivity' AND "
                    "value BETWEEN -90.6 AND -90.0"),
              2);
    EXPECT_GT(Count(*store, "SELECT COUNT(*) FROM steps"), 4);
}

TEST(LineToolTest, ASimulatedDriftIsAlarmedOnItsPortAndTheReportShowsIt) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    Ran r =
        Tool(scratch, "line simulate --db '" + db +
                          "' --stations 3 --duts 160 --seed 4 --path-error 0 --drift 2:1:80:1.0");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("480 runs stored"), std::string::npos) << r.out;
    r = Tool(scratch, "line drift --db '" + db + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::regex alarm(
        "alarm: station (\\S+), port (\\d), segment 0, DUT count (\\d+), shift "
        "([-+][0-9.]+) dB");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, alarm)) << r.out;
    EXPECT_EQ(m[1].str(), "station-02");
    EXPECT_EQ(m[2].str(), "1");
    EXPECT_GT(std::stoi(m[3].str()), 80);
    EXPECT_LT(std::stoi(m[3].str()), 110);
    // The shift is the mean since the excursion began, which may start a
    // few DUTs before the move: it reads low, never the wrong way.
    double moved = 0.0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), alarm);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ((*it)[1].str(), "station-02") << r.out;
        moved += std::stod((*it)[4].str());
    }
    EXPECT_GT(moved, 0.4) << r.out;
    EXPECT_LT(moved, 1.3) << r.out;

    r = Tool(scratch, "line report --db '" + db + "' --html line.html");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string page = Read(scratch.File("line.html"));
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("http"), page.find("http://www.w3.org/2000/svg"));

    // The page as Chromium builds it, and a picture of it.
    const std::string profile = scratch.File("profile");
    std::string chromium = "cd '" + scratch.File("") +
                           "' && chromium --headless --disable-gpu --disable-quic --no-first-run "
                           "--disable-background-networking --disable-component-update "
                           "--disable-sync --disable-dev-shm-usage --user-data-dir='" +
                           profile + "'";
    if (geteuid() == 0) chromium += " --no-sandbox";
    const std::string url = " 'file://" + scratch.File("line.html") + "'";
    ASSERT_EQ(std::system((chromium + " --dump-dom" + url + " >dom.html 2>chromium.txt").c_str()),
              0)
        << Read(scratch.File("chromium.txt"));
    const std::string dom = Read(scratch.File("dom.html"));
    EXPECT_TRUE(std::regex_search(
        dom, std::regex("3 stations, 480 DUTs, 480 runs, 480 sensitivities, [12] drift alarms")))
        << dom.substr(0, 3000);
    EXPECT_TRUE(std::regex_search(dom, std::regex("<td>station-02</td><td>1</td><td>6 Mb/s</td>"
                                                  "<td>160</td>")));
    EXPECT_TRUE(std::regex_search(dom, std::regex("Cpk -?[0-9.]+|no limit, Cpk -")));
    EXPECT_TRUE(std::regex_search(
        dom,
        std::regex("<figure class=\"trend\" data-alarms=\"[12]\"><figcaption>station-02, port 1")));
    EXPECT_NE(dom.find("<figure class=\"trend\" data-alarms=\"0\"><figcaption>station-01, port 1"),
              std::string::npos);
    EXPECT_NE(dom.find("class=\"alarm\""), std::string::npos);
    EXPECT_NE(dom.find("<table id=\"station-time\">"), std::string::npos);
    ASSERT_EQ(std::system((chromium + " --window-size=1200,2000 --screenshot=shot.png" + url +
                           " >/dev/null 2>>chromium.txt")
                              .c_str()),
              0);
    EXPECT_GT(Read(scratch.File("shot.png")).size(), 20000u);
}

// The golden unit on every station, correlated, then again with each
// station's offsets and other draws: the stations agree within 0.1 dB.
TEST(LineToolTest, CorrelatedOffsetsBringTheGoldenUnitsStationsTogether) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    FRESH_STORE_OR_SKIP(after, scratch);
    const std::string line =
        " --stations 4 --line-seed 9 --path-error 0.4 --golden-only --golden-runs 4";
    Ran r = Tool(scratch, "line simulate --db '" + db + "' --seed 1" + line);
    ASSERT_EQ(r.status, 0) << r.out;
    r = Tool(scratch, "line correlate --db '" + db + "' --golden GOLDEN-1 --offsets-out off.json");
    ASSERT_EQ(r.status, 0) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("over the station ports: ([0-9.]+) dB")));
    EXPECT_GT(std::stod(m[1].str()), 0.2) << r.out;
    r = Tool(scratch, "line simulate --db '" + after + "' --seed 2 --offsets-file off.json" + line);
    ASSERT_EQ(r.status, 0) << r.out;
    r = Tool(scratch,
             "line correlate --db '" + after + "' --golden GOLDEN-1 --offsets-out o2.json");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("over the station ports: ([0-9.]+) dB")));
    EXPECT_LT(std::stod(m[1].str()), 0.1) << r.out;
    // A station the file does not know is a usage error.
    r = Tool(scratch, "sensitivity --ports 1 --offsets-file o2.json");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("the file holds 4 stations"), std::string::npos) << r.out;
}

// Outside "line simulate" the run's --station-id picks its offsets from a
// file of several stations: the two stations' opposite offsets part the
// same DUT's readings by their difference.
TEST(LineToolTest, TheStationIdOfTheRunPicksItsOffsetsFromTheFile) {
    Scratch scratch;
    std::ofstream(scratch.File("off.json"))
        << R"({"stations":[{"station":"A","offsetsDb":[0.5,0,0,0]},)"
        << R"({"station":"B","offsetsDb":[-0.5,0,0,0]}]})";
    auto reading = [&](const std::string& station) {
        const Ran r = Tool(scratch, "sensitivity --ports 1 --dut-sensitivity -90 --station-id " +
                                        station + " --offsets-file off.json");
        std::smatch m;
        EXPECT_EQ(r.status, 0) << r.out;
        return std::regex_search(r.out, m, std::regex("port 1, segment 0: (-[0-9.]+) dBm"))
                   ? std::stod(m[1].str())
                   : NAN;
    };
    EXPECT_NEAR(reading("B") - reading("A"), 1.0, 0.3);
    const Ran r = Tool(scratch, "sensitivity --ports 1 --station-id C --offsets-file off.json");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("no offsets for station \"C\""), std::string::npos) << r.out;
}

}  // namespace
}  // namespace line_test
