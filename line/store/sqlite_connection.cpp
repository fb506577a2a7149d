// The SQLite connection: a file in write-ahead-log mode, so that readers
// do not wait for a station writing and a process killed mid-transaction
// leaves the last committed state.
#include <sqlite3.h>

#include <cstdio>

#include "store/connection.h"

namespace line {

namespace {

// A view of the statement's current row, so the one object made in Query serves each step. What it
// reads changes with the next step and ends with finalize; a reader must copy what it keeps. NULL
// reads as 0 or an empty text.
class SqliteRow : public Row {
public:
    explicit SqliteRow(sqlite3_stmt* s) : s_(s) {}
    bool IsNull(int c) const override { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    std::string Text(int c) const override {
        // The text is fetched before its length: the fetch may convert the value, and
        // sqlite3_column_bytes then gives the size of the converted text.
        const unsigned char* t = sqlite3_column_text(s_, c);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t),
                                          static_cast<size_t>(sqlite3_column_bytes(s_, c)))
                            : std::string();
    }
    double Real(int c) const override { return sqlite3_column_double(s_, c); }
    int64_t Integer(int c) const override { return sqlite3_column_int64(s_, c); }

private:
    sqlite3_stmt* s_;
};

class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    Backend backend() const override { return Backend::Sqlite; }

    bool Exec(const std::string& sql) override {
        char* message = nullptr;
        // Runs the statements of the string one after another and stops at the first error, so a
        // script can go in one call.
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc == SQLITE_OK) return true;
        // Failed copies the message, so it can be freed on the next line; sqlite3_free accepts
        // null.
        Failed(rc, message != nullptr ? message : sqlite3_errmsg(db_));
        sqlite3_free(message);
        return false;
    }

    bool Query(const std::string& sql, const std::vector<SqlValue>& params,
               const RowReader& read) override {
        sqlite3_stmt* s = nullptr;
        // Only the first statement of the text is prepared; scripts belong in Exec. A failed
        // prepare leaves `s` null, with nothing to finalize.
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) return Failed(rc, sqlite3_errmsg(db_));
        bool ok = Bind(s, params);
        SqliteRow row(s);
        // A failed Bind skips the stepping but still reaches the finalize below, as each way out
        // after a successful prepare must.
        while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW)
            if (read) read(row);
        if (ok && rc != SQLITE_DONE) ok = Failed(rc, sqlite3_errmsg(db_));
        sqlite3_finalize(s);
        return ok;
    }

    bool Append(const std::string& table, const std::vector<std::string>& columns,
                const RowList& rows) override {
        if (rows.empty()) return true;
        std::string sql = "INSERT INTO " + table + " (";
        std::string marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            // Columns a and b give INSERT INTO t (a,b) VALUES (?,?), prepared once and run again
            // for each row.
            sql += (i ? "," : "") + columns[i];
            marks += i ? ",?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        if (rc != SQLITE_OK) return Failed(rc, sqlite3_errmsg(db_));
        bool ok = true;
        for (const std::vector<SqlValue>* r : rows) {
            if (!(ok = Bind(s, *r))) break;
            rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) {
                // The rows inserted before this one stay in the caller's open transaction; it is
                // for the caller to roll them back.
                ok = Failed(rc, sqlite3_errmsg(db_));
                break;
            }
        }
        sqlite3_finalize(s);
        return ok;
    }

    // Takes the write lock at the start, so that waiting for another writer happens here. A plain
    // BEGIN would ask for it at the first write, where a transaction that has already read can be
    // refused.
    bool Begin() override { return Exec("BEGIN IMMEDIATE"); }
    bool LinkLost() const override { return false; }
    // Like error_, this tells about the last failure, as a success does not reset lastCode_.
    bool DuplicateKey() const override { return lastCode_ == SQLITE_CONSTRAINT; }

private:
    // Every parameter is bound anew; texts are not copied, as the values
    // outlive the statement's step.
    bool Bind(sqlite3_stmt* s, const std::vector<SqlValue>& params) {
        // Makes the statement ready to run again but keeps its old bindings. Each row must
        // therefore have a value for each column: a shorter one would take the rest from the row
        // before.
        sqlite3_reset(s);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite counts parameters from 1, the vector from 0.
            const int at = static_cast<int>(i) + 1;
            const SqlValue& v = params[i];
            int rc = SQLITE_OK;
            if (std::holds_alternative<int64_t>(v))
                rc = sqlite3_bind_int64(s, at, std::get<int64_t>(v));
            else if (std::holds_alternative<double>(v))
                rc = sqlite3_bind_double(s, at, std::get<double>(v));
            else if (std::holds_alternative<std::string>(v))
                rc = sqlite3_bind_text(s, at, std::get<std::string>(v).c_str(),
                                       static_cast<int>(std::get<std::string>(v).size()),
                                       SQLITE_STATIC);
            else
                rc = sqlite3_bind_null(s, at);
            if (rc != SQLITE_OK) return Failed(rc, sqlite3_errmsg(db_));
        }
        return true;
    }

    bool Failed(int rc, const char* message) {
        // The low byte of an extended result code is its primary code: 2067, a unique violation,
        // gives 19, which is SQLITE_CONSTRAINT.
        lastCode_ = rc & 0xff;
        error_ = message != nullptr ? message : "SQLite failure";
        return false;
    }

    sqlite3* db_;
    int lastCode_ = SQLITE_OK;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening failed. It carries the message and
        // must be closed; it is null only when memory ran out.
        why = path + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Several stations' processes may share one file: wait for the lock.
    sqlite3_busy_timeout(db, 10000);
    // From here the object owns the handle, so the early return below closes it too. WAL mode is
    // stored in the file, but the other settings belong to the connection and have to be made at
    // each opening. A negative cache_size is in KiB: 32768 of them are the 32 MB.
    auto c = std::make_unique<SqliteConnection>(db);
    // WAL with NORMAL synchronisation: a commit survives a killed process
    // (the log is in the file system); only a power cut may lose the last one.
    // A 32 MB page cache keeps a batch's index pages in memory while it is written.
    if (!c->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                 "PRAGMA cache_size=-32768")) {
        why = path + ": " + c->error();
        return nullptr;
    }
    return c;
}

}  // namespace line
