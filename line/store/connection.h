// One database connection, SQLite or PostgreSQL, behind the few operations
// the store needs: statements with "?" parameters, rows read one by one,
// and rows appended in bulk (prepared inserts on SQLite, COPY on
// PostgreSQL). Every operation returns false on failure with the
// database's message in error().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace line {

// A parameter or cell: NULL, a whole number, a real number or a text.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

enum class Backend { Sqlite, Postgres };

// A row being read: cells by column index.
class Row {
public:
    virtual ~Row() = default;
    virtual bool IsNull(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual int64_t Integer(int column) const = 0;
};

using RowReader = std::function<void(const Row&)>;

// Rows to append, each one value per column, by pointer: a batch of
// records is written from the rows each record was mapped to, uncopied.
using RowList = std::vector<const std::vector<SqlValue>*>;

class Connection {
public:
    virtual ~Connection() = default;
    virtual Backend backend() const = 0;
    // Statements without parameters, several separated by ";".
    virtual bool Exec(const std::string& sql) = 0;
    // One statement with "?" parameters; each result row goes to `read`.
    virtual bool Query(const std::string& sql, const std::vector<SqlValue>& params,
                       const RowReader& read = {}) = 0;
    // Appends rows (one value per column each) to a table.
    virtual bool Append(const std::string& table, const std::vector<std::string>& columns,
                        const RowList& rows) = 0;
    // BEGIN in the form that takes the write lock at once.
    virtual bool Begin() = 0;
    // Whether the last failure was a broken link to the server (the
    // records can then be kept and sent later) rather than a refusal.
    virtual bool LinkLost() const = 0;
    // Whether the last failure was a duplicate key.
    virtual bool DuplicateKey() const = 0;
    const std::string& error() const { return error_; }

protected:
    std::string error_;
};

// "postgresql://..." or "postgres://..." (or a "host=... dbname=..." text)
// names a PostgreSQL database; anything else an SQLite file.
bool IsPostgresUrl(const std::string& target);

// The target with any password taken out, to show or record.
std::string TargetWithoutPassword(const std::string& target);

// Opens the database `target` names: nullptr with the reason in `why`.
std::unique_ptr<Connection> OpenConnection(const std::string& target, std::string& why);

std::unique_ptr<Connection> OpenSqlite(const std::string& path, std::string& why);
std::unique_ptr<Connection> OpenPostgres(const std::string& conninfo, std::string& why);

}  // namespace line
