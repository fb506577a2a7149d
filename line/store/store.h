// The results store: records written as rows, each run in full or not at
// all and once however often it is sent, on an SQLite file or a PostgreSQL
// database with the schema brought up to date when it is opened.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/connection.h"
#include "store/record_rows.h"

namespace line {

struct WriteCounts {
    int stored = 0;   // runs new to the store
    int already = 0;  // runs it had (sent before): left as they were
};

class Store {
public:
    // Opens (creating an SQLite file where needed) and migrates; nullptr
    // with the reason in `why`.
    static std::unique_ptr<Store> Open(const std::string& target, std::string& why);

    // Writes the records in one transaction: every run new to the store
    // with all its rows, none when anything fails. False with the reason
    // in `why`; a record that is no record fails the whole batch.
    bool WriteRecords(const std::vector<nlohmann::json>& records, WriteCounts& counts,
                      std::string& why);
    bool WriteRows(const std::vector<RecordRows>& rows, WriteCounts& counts, std::string& why);

    // Whether the last failure was a lost link to the server.
    bool LinkLost() const { return c_->LinkLost(); }
    Connection& connection() { return *c_; }
    const std::string& target() const { return target_; }

private:
    Store(std::unique_ptr<Connection> c, std::string target)
        : c_(std::move(c)), target_(std::move(target)) {}
    bool WriteOnce(const std::vector<const RecordRows*>& rows, WriteCounts& counts,
                   std::string& why);

    std::unique_ptr<Connection> c_;
    std::string target_;
};

}  // namespace line
