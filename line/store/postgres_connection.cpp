// The PostgreSQL connection through libpq: parameters as texts, rows
// streamed one at a time, bulk rows through COPY.
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

#include "locale_free_number.h"
#include "store/connection.h"
#include "store/sql_text.h"

namespace line {

namespace {

// The SQLSTATE PostgreSQL reports for a unique violation; DuplicateKey compares the last failure's
// state with it.
constexpr const char kDuplicateKeyState[] = "23505";

// A view of one row inside a PGresult it does not own. Query clears the result as soon as the
// reader returns, so a reader must copy what it wants to keep. A NULL cell reads as an empty text,
// so only IsNull tells the two apart.
class PostgresRow : public Row {
public:
    PostgresRow(PGresult* r, int row) : r_(r), row_(row) {}
    bool IsNull(int c) const override { return PQgetisnull(r_, row_, c) != 0; }
    std::string Text(int c) const override {
        return std::string(PQgetvalue(r_, row_, c), static_cast<size_t>(PQgetlength(r_, row_, c)));
    }
    // The server writes numbers as the C locale does, whatever the host's.
    double Real(int c) const override {
        return locale_free::Strtod(PQgetvalue(r_, row_, c), nullptr);
    }
    int64_t Integer(int c) const override {
        return std::strtoll(PQgetvalue(r_, row_, c), nullptr, 10);
    }

private:
    PGresult* r_;
    int row_;
};

// COPY's text form of a cell: \N for NULL, backslash escapes (a text
// without any is copied whole).
void AppendCopyCell(const SqlValue& v, std::string& line) {
    if (!std::holds_alternative<std::string>(v)) {
        // AppendValueText leaves the line untouched when it returns false, so \N stands alone in
        // the cell. An unescaped \N is what COPY reads as NULL.
        if (!AppendValueText(v, line)) line += "\\N";
        return;
    }
    const std::string& text = std::get<std::string>(v);
    if (text.find_first_of("\\\t\n\r") == std::string::npos) {
        line += text;
        return;
    }
    // Tabs separate cells and newlines end rows in COPY's text form, so a raw one inside a text
    // would shift the columns or split the row. A text of a, tab, b goes out as a\tb, with a
    // backslash and a letter t.
    for (char c : text) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
}

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(PGconn* c) : c_(c) {}
    ~PostgresConnection() override { PQfinish(c_); }

    Backend backend() const override { return Backend::Postgres; }

    bool Exec(const std::string& sql) override {
        // PQexec accepts several statements in one string, stops at the first that fails and
        // returns the last result, so one call can run a whole script.
        PGresult* r = PQexec(c_, sql.c_str());
        return Done(r);
    }

    bool Query(const std::string& sql, const std::vector<SqlValue>& params,
               const RowReader& read) override {
        // `values` points into `texts`, which gets its full size first: growing it later could
        // move the strings and leave the pointers dangling. An entry left null is sent as SQL
        // NULL.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i)
            if (ValueText(params[i], texts[i])) values[i] = texts[i].c_str();
        const std::string numbered = NumberedParameters(sql);
        if (!PQsendQueryParams(c_, numbered.c_str(), static_cast<int>(params.size()), nullptr,
                               values.data(), nullptr, nullptr, 0))
            return Failed(nullptr);
        // Rows one by one: a report reads a million of them.
        PQsetSingleRowMode(c_);
        bool ok = true;
        // libpq takes no new command until PQgetResult has returned null, so the loop runs to the
        // end even after an error. The first error is the one kept.
        while (PGresult* r = PQgetResult(c_)) {
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_SINGLE_TUPLE) {
                // In single-row mode each result holds one row, hence index 0. Rows may reach the
                // reader before a later error makes Query return false, so what was read counts
                // only when it returns true.
                if (read) read(PostgresRow(r, 0));
                PQclear(r);
            } else if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
                PQclear(r);
            } else if (ok) {
                ok = Failed(r);
            } else {
                PQclear(r);
            }
        }
        return ok;
    }

    bool Append(const std::string& table, const std::vector<std::string>& columns,
                const RowList& rows) override {
        if (rows.empty()) return true;
        std::string sql = "COPY " + table + " (";
        for (size_t i = 0; i < columns.size(); ++i) sql += (i ? "," : "") + columns[i];
        sql += ") FROM STDIN";
        PGresult* r = PQexec(c_, sql.c_str());
        if (PQresultStatus(r) != PGRES_COPY_IN) return Failed(r);
        PQclear(r);
        std::string data;
        for (const std::vector<SqlValue>* row : rows) {
            for (size_t i = 0; i < row->size(); ++i) {
                if (i) data += '\t';
                AppendCopyCell((*row)[i], data);
            }
            data += '\n';
            // Sent in pieces of a little over 65536 bytes, so that memory use does not grow with
            // the number of rows.
            if (data.size() > (1u << 16)) {
                if (PQputCopyData(c_, data.data(), static_cast<int>(data.size())) != 1)
                    return Failed(nullptr);
                data.clear();
            }
        }
        if (!data.empty() && PQputCopyData(c_, data.data(), static_cast<int>(data.size())) != 1)
            return Failed(nullptr);
        // A null message ends the COPY normally. The server's verdict on the rows, such as a
        // duplicate key, comes with the results read below.
        if (PQputCopyEnd(c_, nullptr) != 1) return Failed(nullptr);
        bool ok = true;
        while (PGresult* end = PQgetResult(c_)) {
            if (PQresultStatus(end) != PGRES_COMMAND_OK && ok)
                ok = Failed(end);
            else
                PQclear(end);
        }
        return ok;
    }

    bool Begin() override { return Exec("BEGIN"); }
    bool LinkLost() const override { return PQstatus(c_) != CONNECTION_OK; }
    // Tells about the last failure only: a success does not clear state_, so ask right after a
    // call has returned false.
    bool DuplicateKey() const override { return state_ == kDuplicateKeyState; }

private:
    // Takes ownership of the result: cleared here on success, by Failed otherwise.
    bool Done(PGresult* r) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            PQclear(r);
            return true;
        }
        return Failed(r);
    }

    // Takes the result (or none) of a failed operation.
    bool Failed(PGresult* r) {
        // Without a result (a send that failed) there is no SQLSTATE, and the message comes from
        // the connection instead.
        const char* state = r != nullptr ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        state_ = state != nullptr ? state : "";
        const char* message = r != nullptr ? PQresultErrorMessage(r) : "";
        error_ = message != nullptr && *message != '\0' ? message : PQerrorMessage(c_);
        while (!error_.empty() && error_.back() == '\n') error_.pop_back();
        // Cleared last, as `state` and `message` point into the result; PQclear accepts null.
        PQclear(r);
        return false;
    }

    PGconn* c_;
    std::string state_;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& conninfo, std::string& why) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        why = PQerrorMessage(c);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        // libpq hands out a connection object even when connecting failed. It holds the message
        // read above and must still be finished.
        PQfinish(c);
        return nullptr;
    }
    auto connection = std::make_unique<PostgresConnection>(c);
    // Notices (an index that exists already, ...) are not the tool's output.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    // A run's record text is compressed as it is stored: lz4 costs the
    // server a fraction of the default's time. A server without it keeps
    // its default.
    connection->Exec("SET default_toast_compression = lz4");
    return connection;
}

}  // namespace line
