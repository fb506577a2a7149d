/*
 * Measures what a store holds after many uploads of a spool were killed part way. Each round
 * spools new records, then forks a child that uploads the spool and is killed at a drawn moment;
 * files left behind stay for the next round. Upload times measured first, without kills, set the
 * range of those moments. A last upload in the parent empties the spool, and SQL counts then
 * compare the store with the number of records spooled.
 */
#include "interrupted_uploads.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "bench_records.h"
#include "store/spool.h"
#include "store/store.h"

namespace line_bench {

namespace {

// Records spooled before each upload, and files per upload transaction.
constexpr int kRecordsPerUpload = 4;
constexpr size_t kFilesPerTransaction = 2;

// Stays -1 when the query delivers no row, which no COUNT can return.
int64_t Count(line::Store& store, const char* sql) {
    int64_t n = -1;
    store.connection().Query(sql, {}, [&](const line::Row& r) { n = r.Integer(0); });
    return n;
}

// `ok` turns true only at the end of a full run; until then the other fields are partial and
// PrintRow prints none of them.
struct Outcome {
    int killed = 0, finished = 0, midway = 0;  // midway: killed after a commit, before the last
    double uploadUs = 0.0;
    int64_t spooled = 0, runs = 0, distinct = 0, partial = 0, left = 0;
    bool ok = false;
};

// `spooled` grows with each record written and is also the offset of the next id, so ids continue
// from round to round and never repeat within a run. The lost and doubled counts rest on this.
bool SpoolSome(const std::string& spool, Outcome& o, int firstId) {
    std::string why;
    for (int k = 0; k < kRecordsPerUpload; ++k, ++o.spooled)
        if (!line::SpoolRecord(spool, BenchRecord(firstId + static_cast<int>(o.spooled), 2, 3),
                               why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return false;
        }
    return true;
}

// An upload in a process of its own, killed `afterUs` after it began (never
// when negative); true when the kill ended it.
bool Upload(const std::string& db, const std::string& spool, int afterUs) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        std::string why;
        auto store = line::Store::Open(db, why);
        line::UploadCounts counts;
        // _exit skips the exit handlers and the stdio buffers copied from the parent; with a plain
        // exit, table text still buffered would be printed twice.
        _exit(store && line::UploadSpool(*store, spool, counts, why, kFilesPerTransaction) ? 0 : 3);
    }
    if (afterUs >= 0) {
        usleep(static_cast<useconds_t>(afterUs));
        // A child that has already ended stays a zombie until waitpid, so its pid cannot belong to
        // another process yet and the signal does nothing.
        kill(child, SIGKILL);
    }
    int status = 0;
    // Waiting here also means that no upload is still running when the caller counts the spool's
    // files.
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

Outcome Run(const std::string& db, const std::string& spool, int uploads, int firstId) {
    Outcome o;
    std::string why;
    // This store is a temporary, gone at the end of the condition, so no connection of the parent
    // is open when the children fork.
    if (!line::Store::Open(db, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return o;
    }
    // How long an upload of one round's records takes uncut (the shortest
    // of five): the kills
    // land anywhere from before the store is open to past the last commit.
    o.uploadUs = 1e9;
    // Spooling stays outside the timed part. These records count in `spooled` too: five rounds of
    // 4 come before the first kill.
    for (int k = 0; k < 5; ++k) {
        if (!SpoolSome(spool, o, firstId)) return o;
        const auto start = std::chrono::steady_clock::now();
        Upload(db, spool, -1);
        o.uploadUs = std::min(o.uploadUs, std::chrono::duration<double, std::micro>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
    }
    std::mt19937 draw(911);
    // With an uncut upload of 20 ms the moments run from 0 to 30 ms. The generator's seed is
    // fixed, but the range follows the measured time, so the moments differ between machines.
    std::uniform_int_distribution<int> moment(0, static_cast<int>(1.5 * o.uploadUs));
    for (int u = 0; u < uploads; ++u) {
        if (!SpoolSome(spool, o, firstId)) return o;
        // Includes files that earlier killed uploads left, so it can exceed one round's 4.
        const size_t before = line::SpooledFiles(spool).size();
        if (!Upload(db, spool, moment(draw))) {
            ++o.finished;
            continue;
        }
        ++o.killed;
        const size_t after = line::SpooledFiles(spool).size();
        // Of 4 files, 2 left means that one transaction went through and the next did not; 4 left
        // or none is not midway.
        if (after < before && after > 0) ++o.midway;
    }
    auto store = line::Store::Open(db, why);
    line::UploadCounts counts;
    // Runs in this process, without a kill, and takes up whatever the killed uploads left in the
    // spool.
    if (!store || !line::UploadSpool(*store, spool, counts, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return o;
    }
    o.left = static_cast<int64_t>(line::SpooledFiles(spool).size());
    o.runs = Count(*store, "SELECT COUNT(*) FROM runs");
    o.distinct = Count(*store, "SELECT COUNT(DISTINCT id) FROM runs");
    // A run is partial when the counts stored in its own row differ from the measurement or step
    // rows that refer to it.
    o.partial =
        Count(*store,
              "SELECT COUNT(*) FROM runs r WHERE measurement_count <> (SELECT COUNT(*) FROM "
              "measurements m WHERE m.run_id = r.id) OR step_count <> (SELECT COUNT(*) FROM "
              "steps t WHERE t.run_id = r.id)");
    o.ok = true;
    return o;
}

void PrintRow(const char* name, const Outcome& o) {
    if (!o.ok) {
        std::printf("%-12s failed\n", name);
        return;
    }
    // Lost is spooled minus distinct ids, doubled is rows minus distinct ids. With 100 uploads, 20
    // + 400 = 420 records are spooled, so 420 rows with 420 ids give 0 and 0.
    std::printf("%-12s %9.1f %8d %8d %8d %8lld %6lld %8lld %8lld %6lld\n", name,
                o.uploadUs / 1000.0, o.killed, o.midway, o.finished,
                static_cast<long long>(o.spooled), static_cast<long long>(o.spooled - o.distinct),
                static_cast<long long>(o.runs - o.distinct), static_cast<long long>(o.partial),
                static_cast<long long>(o.left));
}

}  // namespace

void UploadTable(const std::filesystem::path& dir, int uploads, const std::string& pg) {
    std::printf(
        "\n5. uploads: %d uploads of a spool, each killed at a random moment up to 1.5 "
        "times an uncut upload, %d records spooled before each, %zu per transaction; then "
        "one to the end\n",
        uploads, kRecordsPerUpload, kFilesPerTransaction);
    std::printf("%-12s %9s %8s %8s %8s %8s %6s %8s %8s %6s\n", "store", "uncut ms", "killed",
                "midway", "finished", "records", "lost", "doubled", "partial", "left");
    PrintRow("SQLite",
             Run((dir / "uploads.sqlite").string(), (dir / "spool-sqlite").string(), uploads, 0));
    if (pg.empty()) return;
    std::string why;
    const std::string db = NewDatabase(pg, "uploads", why);
    if (db.empty()) {
        std::printf("%-12s no database: %s\n", "PostgreSQL", why.c_str());
        return;
    }
    // Ids may start at 0 again, since this store and this spool are separate from the SQLite ones.
    PrintRow("PostgreSQL", Run(db, (dir / "spool-pg").string(), uploads, 0));
}

}  // namespace line_bench
