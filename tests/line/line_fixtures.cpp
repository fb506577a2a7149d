/*
 * Gives the store tests an empty database each, sample records to write and a way to count what
 * arrived, on the backend that an environment variable picks. For PostgreSQL, a Google Test
 * environment registered during static initialization starts one server for the whole program and
 * puts its folder in a shared variable. FreshStore reads that variable and creates a new database
 * on the server; with SQLite it only names a new file in the test's scratch folder. An empty
 * server folder means that no server runs, and a separate flag tells whether that is a reason to
 * skip or a failure.
 */
#include "line_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#ifndef DIZEVIZI_POSTGRES_SERVER
// Used when the build passes no path. The name then goes into a shell command as it is, so the
// shell has to find it on its PATH.
#define DIZEVIZI_POSTGRES_SERVER "postgres_server.sh"
#endif

namespace line_test {

namespace fs = std::filesystem;

namespace {

std::string serverDir;  // the PostgreSQL server's folder, "" when none runs
// Both backends number their stores from this one counter, so two calls in a process do not get
// the same name.
int databases = 0;

// The host is a folder, which libpq takes as the place of a Unix socket, so no network port is
// involved.
std::string DatabaseUrl(const std::string& name) {
    return "postgresql:///" + name + "?host=" + serverDir + "&user=postgres";
}

// Starts the server before the first test and stops it after the last.
class PostgresEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!OnPostgres()) return;
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/dizevizi-pg.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string dir = pattern;
        // The script's output goes to a file beside the folder, not inside it, which is why
        // TearDown removes two paths.
        const std::string command =
            std::string(DIZEVIZI_POSTGRES_SERVER) + " start " + dir + " >" + dir + ".url";
        const int rc = std::system(command.c_str());
        // Exit status 77 is taken to mean that the machine cannot run a server. The tests then
        // skip; another nonzero status fails the set-up.
        if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77) {
            std::fprintf(stderr, "no PostgreSQL server can run here; the postgres tests skip\n");
            skipped_ = true;
            return;
        }
        ASSERT_EQ(rc, 0) << "the PostgreSQL server did not start";
        // Set last, so that a skipped or failed start leaves it empty and TearDown has nothing to
        // stop.
        serverDir = dir;
    }
    void TearDown() override {
        if (serverDir.empty()) return;
        const std::string command = std::string(DIZEVIZI_POSTGRES_SERVER) + " stop " + serverDir;
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::error_code ec;
        fs::remove_all(serverDir, ec);
        fs::remove(serverDir + ".url", ec);
    }
    static bool skipped_;
};

bool PostgresEnvironment::skipped_ = false;

// The variable exists so that its initializer runs before main. Google Test owns the environment
// and deletes it, so nothing here may.
const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

}  // namespace

bool OnPostgres() {
    const char* b = std::getenv("DIZEVIZI_LINE_BACKEND");
    return b != nullptr && std::string(b) == "postgres";
}

Scratch::Scratch() {
    char pattern[] = "/tmp/dizevizi-line.XXXXXX";
    if (mkdtemp(pattern) != nullptr) dir_ = pattern;
}

// Locals are destroyed in reverse order, so a test that declares its Scratch before its store
// closes the store before the folder is removed. The error code keeps the destructor from
// throwing.
Scratch::~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string FreshStore(const Scratch& scratch) {
    if (!OnPostgres()) return scratch.File("line-" + std::to_string(++databases) + ".sqlite");
    if (serverDir.empty()) {
        // Reached without the skip flag, a missing server is an error and is reported, although
        // the caller still gets "" and skips.
        if (!PostgresEnvironment::skipped_) ADD_FAILURE() << "no PostgreSQL server";
        return "";
    }
    std::string why;
    // CREATE DATABASE needs a connection to a database that already exists, hence the one named
    // postgres.
    std::unique_ptr<line::Connection> admin = line::OpenPostgres(DatabaseUrl("postgres"), why);
    if (!admin) {
        ADD_FAILURE() << why;
        return "";
    }
    // Process 4711 asking for its third store gets line_4711_3.
    const std::string name = "line_" + std::to_string(getpid()) + "_" + std::to_string(++databases);
    EXPECT_TRUE(admin->Exec("CREATE DATABASE " + name)) << admin->error();
    return DatabaseUrl(name);
}

std::string UnreachableStore(const Scratch& scratch) {
    // Both targets lead through a folder that does not exist: there is no socket to connect to,
    // and SQLite does not create missing parent folders.
    if (OnPostgres())
        return "postgresql:///none?host=" + scratch.File("no-server") + "&user=postgres";
    return scratch.File("no-folder/line.sqlite");
}

nlohmann::json Record(const std::string& runId, const std::string& station, const std::string& dut,
                      double sensitivityDbm, int steps) {
    using nlohmann::json;
    json stepList = json::array();
    // Step 3 aims at -87.0 dBm, reports -87.1 and receives 97 of 100 packets. With 100 sent, the
    // number lost is also the error rate in percent.
    for (int s = 1; s <= steps; ++s)
        stepList.push_back({{"entry", 1},
                            {"step", s},
                            {"port", 1},
                            {"segment", 0},
                            {"targetDbm", -84.0 - s},
                            {"levelDbm", -84.1 - s},
                            {"sent", 100},
                            {"received", 100 - s},
                            {"perPercent", s * 1.0}});
    // The brace depth matters: nlohmann/json reads a list of pairs that start with a string as an
    // object, so the extra pair around dut, segments and measurements makes them arrays. The limit
    // is inclusive: -88.0 passes and -87.0 fails.
    return {{"schemaVersion", 2},
            {"outcome", sensitivityDbm <= -88.0 ? "pass" : "fail"},
            {"run",
             {{"id", runId},
              {"command", "sensitivity"},
              {"stationId", station},
              {"operator", "test"},
              {"dut", {{{"port", 1}, {"id", dut}}}},
              {"meta", {{"product", "P1"}}},
              {"startTime", "2026-05-01T08:00:00.000Z"},
              {"endTime", "2026-05-01T08:00:01.500Z"},
              {"stationTimeS", 1.5},
              {"frequencyMHz", 2412.0},
              {"station", {{"model", "et"}, {"serial", "HXEX1234"}}},
              {"segments", {{{"segment", 0}, {"rateMbps", 6.0}}}}}},
            {"measurements",
             {{{"name", "sensitivity.port1.segment0"},
               {"kind", "sensitivity"},
               {"port", 1},
               {"segment", 0},
               {"value", sensitivityDbm},
               {"unit", "dBm"},
               {"limits", {{"high", -88.0}}},
               {"outcome", sensitivityDbm <= -88.0 ? "pass" : "fail"}},
              {{"name", "packets.port1"},
               {"kind", "packets"},
               {"port", 1},
               {"value", 400},
               {"unit", ""},
               {"limits", json::object()},
               {"outcome", "pass"}}}},
            {"steps", stepList}};
}

int64_t Count(line::Store& store, const std::string& sql) {
    // Stays -1 when the query fails or gives no row, so that neither looks like a count of zero.
    int64_t n = -1;
    EXPECT_TRUE(store.connection().Query(sql, {}, [&](const line::Row& r) { n = r.Integer(0); }))
        << store.connection().error();
    return n;
}

Ran Tool(const Scratch& scratch, const std::string& args) {
    const std::string out = scratch.File("out.txt");
    // The cd happens in the shell that system starts, so the test's own working folder stays put.
    // The order of the redirections matters: stderr follows stdout into the file only because
    // stdout was sent there first.
    const std::string command = "cd '" + scratch.File("") + "' && DIZEVIZI_SPOOL='" +
                                scratch.File("spool") + "' " DIZEVIZI_TOOL " " + args + " >'" +
                                out + "' 2>&1";
    const int rc = std::system(command.c_str());
    // A tool ended by a signal has no exit status and is reported as -1.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Read(out)};
}

// A file that cannot be opened reads as empty text, without an error.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace line_test
