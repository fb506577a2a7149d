// The store on its backend: each run stored once with all its rows, the
// schema's versions, and writers killed mid-write or mid-upload leaving
// whole runs only, none lost and none twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "line_fixtures.h"
#include "store/migrations.h"
#include "store/spool.h"

namespace line_test {
namespace {

// The macro declares its variable in the scope it is used in, and GTEST_SKIP returns from the
// function around it, so it belongs at the top level of a test body. line_fixtures.h defines it
// too, and the preprocessor accepts the second definition only while both are the same token for
// token.
#define FRESH_STORE_OR_SKIP(var, scratch)        \
    const std::string var = FreshStore(scratch); \
    if (var.empty()) GTEST_SKIP() << "no PostgreSQL server here"

// A failed open is reported with its reason but does not end the test. The caller gets a null
// pointer and has to assert on it before using it.
std::unique_ptr<line::Store> Open(const std::string& target) {
    std::string why;
    std::unique_ptr<line::Store> s = line::Store::Open(target, why);
    EXPECT_TRUE(s) << why;
    return s;
}

// Runs whose stored rows are not the ones their record announced.
int64_t PartialRuns(line::Store& s) {
    // Two counts are added because each sees what the other cannot. The first starts from the
    // runs, so a run that announced 2 measurements and has 1 counts once. The second starts from
    // the measurements and finds those whose run is absent. Zero means that both kinds are
    // missing.
    return Count(s,
                 "SELECT COUNT(*) FROM runs r WHERE measurement_count <> (SELECT COUNT(*) FROM "
                 "measurements m WHERE m.run_id = r.id) OR step_count <> (SELECT COUNT(*) FROM "
                 "steps t WHERE t.run_id = r.id)") +
           Count(s,
                 "SELECT COUNT(*) FROM measurements m WHERE NOT EXISTS (SELECT 1 FROM runs r "
                 "WHERE r.id = m.run_id)");
}

// The counts add up over the two calls. The first stores run-a. The second brings run-a, run-b and
// run-a again, so it stores one and finds two already there: 1 + 1 = 2 stored, 2 already. A record
// has 2 measurements and 3 steps by default, hence 4 and 6 rows for two runs, with one station row
// shared by both.
TEST(StoreTest, ARunIsStoredOnceWithAllItsRowsHoweverOftenItIsSent) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    auto store = Open(db);
    ASSERT_TRUE(store);
    const nlohmann::json a = Record("run-a", "st-1", "dut-1", -90.2);
    line::WriteCounts counts;
    std::string why;
    ASSERT_TRUE(store->WriteRecords({a}, counts, why)) << why;
    ASSERT_TRUE(store->WriteRecords({a, Record("run-b", "st-1", "dut-2", -87.0), a}, counts, why))
        << why;
    EXPECT_EQ(counts.stored, 2);
    EXPECT_EQ(counts.already, 2);
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM runs"), 2);
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM measurements"), 4);
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM steps"), 6);
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM stations"), 1);
    // The product comes from the record's meta block and has to reach the row of each DUT.
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM duts WHERE product = 'P1'"), 2);
    // The measurement keeps its dimensions, limit, DUT and the segment's rate.
    EXPECT_EQ(Count(*store,
                    "SELECT COUNT(*) FROM measurements WHERE run_id = 'run-a' AND kind = "
                    "'sensitivity' AND name = 'sensitivity.port1.segment0' AND port = 1 "
                    "AND segment = 0 AND rate_mbps = 6 AND dut_id = 'dut-1' AND "
                    "high_limit = -88 AND value = -90.2 AND outcome = 'pass'"),
              1);
    EXPECT_EQ(PartialRuns(*store), 0);
}

TEST(StoreTest, ABatchWithARecordThatIsNoRecordStoresNothing) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    auto store = Open(db);
    ASSERT_TRUE(store);
    nlohmann::json bad = Record("run-c", "st-1", "dut-3", -90.0);
    // The good record run-d goes first in the batch, so an empty runs table below shows that the
    // whole batch was dropped, not just what followed the bad record.
    bad["run"].erase("startTime");
    line::WriteCounts counts;
    std::string why;
    EXPECT_FALSE(store->WriteRecords({Record("run-d", "st-1", "dut-4", -90.0), bad}, counts, why));
    EXPECT_NE(why.find("start time"), std::string::npos) << why;
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM runs"), 0);

    // A batch large enough to be taken apart by several threads names the
    // first record that is no record, whichever thread met it.
    std::vector<nlohmann::json> batch;
    // Index i - 1 holds run-i, and the message numbers records from one in the same way.
    for (int i = 1; i <= 400; ++i)
        batch.push_back(Record("run-" + std::to_string(i), "st-1", "d", -90.0));
    // The two records are spoiled differently so that the message tells which one was reported.
    // Index 101 is record 102 and lacks its id; index 250 is record 251 and lacks its start time.
    // The lower one has to win.
    batch[250]["run"].erase("startTime");
    batch[101]["run"].erase("id");
    EXPECT_FALSE(store->WriteRecords(batch, counts, why));
    // rfind with position 0 matches at the start of the text only, so this is a prefix test.
    EXPECT_EQ(why.rfind("record 102: the run has no id", 0), 0u) << why;
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM runs"), 0);
}

TEST(StoreTest, OpeningAppliesEveryMigrationOnceAndRefusesANewerStore) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    {
        // The inner scope closes the first store, so the second open meets a schema that is
        // already complete.
        auto store = Open(db);
        ASSERT_TRUE(store);
    }
    auto store = Open(db);
    ASSERT_TRUE(store);
    // The row count catches a migration entered a second time, and the maximum below catches one
    // that was left out at the end.
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM schema_migrations"), line::LatestSchemaVersion());
    EXPECT_EQ(Count(*store, "SELECT MAX(version) FROM schema_migrations"),
              line::LatestSchemaVersion());
    ASSERT_TRUE(store->connection().Exec(
        "INSERT INTO schema_migrations (version, name) VALUES (999, 'from a newer build')"));
    // The store that planted version 999 is closed first, so the refusal comes from what is stored
    // and not from a connection still open.
    store.reset();
    std::string why;
    EXPECT_FALSE(line::Store::Open(db, why));
    EXPECT_NE(why.find("newer than this build"), std::string::npos) << why;
}

// A child process writes batches until it is killed at a random moment.
TEST(StoreTest, AWriterKilledMidWriteLeavesWholeRunsOnly) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    // This creates the schema before a child needs it. The temporary store is gone at the end of
    // the statement, so no database connection is open when fork copies the process; a connection
    // shared by parent and child would corrupt its own traffic.
    ASSERT_TRUE(Open(db));
    std::mt19937 draw(11);
    for (int round = 0; round < 8; ++round) {
        // The child says when its first batch is in, so that the kill lands
        // among the writes however slow the build.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each side closes the pipe end it does not use.
            close(ready[0]);
            std::string why;
            auto store = line::Store::Open(db, why);
            // The loop ends by itself only when the store did not open, which leads to exit code
            // 4. Codes 3 and 5 stand for a failed write and a failed signal to the parent.
            for (int b = 0; store; ++b) {
                std::vector<nlohmann::json> batch;
                // The ids do not repeat across rounds and batches: batch 3 of round 2 holds k2-60
                // to k2-79. A repeated id would be taken as already stored and would upset the
                // count by twenties.
                for (int i = 0; i < 20; ++i)
                    batch.push_back(
                        Record("k" + std::to_string(round) + "-" + std::to_string(b * 20 + i),
                               "st-1", "dut", -90.0, 40));
                line::WriteCounts counts;
                // _exit leaves without running the destructors and exit handlers the child
                // inherited from the test program.
                if (!store->WriteRecords(batch, counts, why)) _exit(3);
                if (b == 0 && write(ready[1], "1", 1) != 1) _exit(5);
            }
            _exit(4);
        }
        // Without this close the parent would itself hold the write end open, and the read below
        // would wait forever if the child died early. With it the read returns 0 and the assertion
        // fails.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the writer stopped before its first batch";
        close(ready[0]);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(2000, 40000)(draw)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child here also means that two writers do not overlap. A child that ended by
        // its own _exit is not WIFSIGNALED and fails the test.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
    }
    auto store = Open(db);
    ASSERT_TRUE(store);
    EXPECT_GT(Count(*store, "SELECT COUNT(*) FROM runs"), 0);
    // A batch is 20 runs and is stored whole or not at all. One cut after 7 runs would leave a
    // remainder of 7.
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM runs") % 20, 0) << "a batch was split";
    EXPECT_EQ(PartialRuns(*store), 0);
}

// Uploads of a spool killed at random points, then one to the end: every
// record stored once.
TEST(StoreTest, UploadsInterruptedAtRandomLoseNoRecordAndStoreNoneTwice) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    ASSERT_TRUE(Open(db));
    const std::string spool = scratch.File("spool");
    constexpr int kRecords = 150;
    std::string why;
    for (int i = 0; i < kRecords; ++i)
        ASSERT_TRUE(
            line::SpoolRecord(spool, Record("u-" + std::to_string(i), "st-2", "d", -91.0), why))
            << why;
    std::mt19937 draw(5);
    int interrupted = 0;
    // The rounds stop early once the spool is empty, as there is nothing left to interrupt.
    for (int round = 0; round < 40 && !line::SpooledFiles(spool).empty(); ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = line::Store::Open(db, why);
            line::UploadCounts counts;
            // The exit code is not asserted. A child that finishes before the kill simply does not
            // count as interrupted.
            _exit(store && line::UploadSpool(*store, spool, counts, why, 2) ? 0 : 3);
        }
        // Short enough that most uploads are cut somewhere in the middle.
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(draw)));
        // Killing a child that has already ended does no harm: its process id stays taken until
        // waitpid collects it.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) ++interrupted;
    }
    auto store = Open(db);
    ASSERT_TRUE(store);
    line::UploadCounts counts;
    // A kill can fall after a run is stored but before its spool file is gone. That record is then
    // sent again here, and the exact count of 150 below shows that it was not stored twice.
    ASSERT_TRUE(line::UploadSpool(*store, spool, counts, why)) << why;
    EXPECT_GT(interrupted, 0);
    EXPECT_TRUE(line::SpooledFiles(spool).empty());
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM runs"), kRecords);
    EXPECT_EQ(Count(*store, "SELECT COUNT(DISTINCT id) FROM runs"), kRecords);
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM measurements"), 2 * kRecords);
    EXPECT_EQ(PartialRuns(*store), 0);
}

TEST(StoreTest, AServerOutOfReachKeepsTheRecordUntilTheNextOneGoesThrough) {
    Scratch scratch;
    FRESH_STORE_OR_SKIP(db, scratch);
    const std::string spool = scratch.File("spool");
    std::string note, why;
    // The store cannot be reached, so true means here that the record was kept in the spool, not
    // that it was stored.
    const bool kept = line::DeliverRecord(UnreachableStore(scratch), spool,
                                          Record("s-1", "st-3", "d1", -90.0), note, why);
    if (!OnPostgres()) {
        // A file that cannot be written is the station's own fault: said, not hidden.
        EXPECT_FALSE(kept);
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(line::SpooledFiles(spool).empty());
        return;
    }
    ASSERT_TRUE(kept) << why;
    EXPECT_NE(note.find("kept in " + spool), std::string::npos) << note;
    EXPECT_EQ(line::SpooledFiles(spool).size(), 1u);
    // Delivering s-2 to a store that answers also carries s-1 out of the spool, which is why the
    // folder ends up empty and both runs are found.
    ASSERT_TRUE(line::DeliverRecord(db, spool, Record("s-2", "st-3", "d2", -90.0), note, why))
        << why;
    EXPECT_TRUE(line::SpooledFiles(spool).empty()) << note;
    auto store = Open(db);
    ASSERT_TRUE(store);
    EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM runs WHERE id IN ('s-1', 's-2')"), 2);
}

}  // namespace
}  // namespace line_test
