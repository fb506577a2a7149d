// Records a station could not send to its store, kept as files in a spool
// folder until they are sent. A record is written to a temporary name and
// renamed, so the folder never holds half a record; a spooled record is
// removed only after the transaction that stored it has committed, and
// the store keeps each run once, so a send interrupted at any point loses
// no record and stores none twice.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/store.h"

namespace line {

// The folder: DIZEVIZI_SPOOL, else $XDG_STATE_HOME/dizevizi/spool, else
// ~/.local/state/dizevizi/spool.
std::string DefaultSpoolFolder();

// Keeps the record in the folder (created where needed) under its run id.
// False with the reason in `why`.
bool SpoolRecord(const std::string& folder, const nlohmann::json& record, std::string& why);

// The spooled records' files, oldest first.
std::vector<std::string> SpooledFiles(const std::string& folder);

struct UploadCounts {
    WriteCounts written;
    int files = 0;  // files sent and removed
};

// Sends the spooled records to the store, `batch` files per transaction,
// removing each batch's files after its commit. False with the reason in
// `why` at the first failure (the files not sent stay).
bool UploadSpool(Store& store, const std::string& folder, UploadCounts& counts, std::string& why,
                 size_t batch = 200);

// Writes the record to the store `target` names, or, when that is a
// PostgreSQL server out of reach, keeps it in the spool folder (and says so
// in `note`). After a record reached the server, what the spool held is
// sent too. False with the reason in `why` when the record is neither
// stored nor kept.
bool DeliverRecord(const std::string& target, const std::string& spoolFolder,
                   const nlohmann::json& record, std::string& note, std::string& why);

}  // namespace line
