/*
 * Keeps records as files while a server is out of reach and sends them later. DeliverRecord is the
 * main path: it tries the store first, falls back to SpoolRecord when a server fails, and after a
 * successful write to a server calls UploadSpool to send what was kept. Files appear under their
 * final name only once written in full, and leave the folder only after the store has taken their
 * batch. The order of those steps is what keeps a record from being lost between folder and store.
 */
#include "store/spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace line {

namespace fs = std::filesystem;

namespace {

constexpr const char kSuffix[] = ".record.json";

// A file name from a run id: letters, digits, '-', '_' and '.' kept.
std::string SafeName(const std::string& id) {
    std::string name;
    // Other characters become '_', so "a/b 1" gives "a_b_1" and an id cannot add a folder to the
    // path. Two ids may give the same name; the time stamp before it tells the files apart.
    for (char c : id)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return name.empty() ? std::string("run") : name;
}

bool WriteDurably(const std::string& path, const std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from `done`. A call interrupted by
    // a signal is repeated, while a return of 0 ends in failure and not in an endless loop.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data is flushed before SpoolRecord renames the file, so the final name does not stand
    // for text still waiting to be written. close is called first in the condition below, so the
    // descriptor is released even when the flush failed.
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::string DefaultSpoolFolder() {
    // A variable set to an empty text counts as not set, here and for XDG_STATE_HOME.
    if (const char* s = std::getenv("DIZEVIZI_SPOOL"); s != nullptr && *s != '\0') return s;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x != nullptr && *x != '\0')
        return std::string(x) + "/dizevizi/spool";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/state/dizevizi/spool";
}

bool SpoolRecord(const std::string& folder, const nlohmann::json& record, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        why = folder + ": " + ec.message();
        return false;
    }
    const std::string id = record.contains("run") && record["run"].value("id", "") != ""
                               ? record["run"]["id"].get<std::string>()
                               : std::string("run");
    // The time first, so that the files sort in the order they were kept.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Microseconds since the epoch have 16 digits until the year 2286, so sorting the names as
    // text sorts them by time.
    const std::string stamp =
        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    const std::string name = folder + "/" + stamp + "-" + SafeName(id) + kSuffix;
    // The temporary file lies in the same folder, which keeps the rename within one file system,
    // where it happens in one step. Its leading dot and other ending keep it out of SpooledFiles.
    const std::string temporary = folder + "/." + stamp + "-" + SafeName(id) + ".tmp";
    if (!WriteDurably(temporary, record.dump(), why)) return false;
    if (std::rename(temporary.c_str(), name.c_str()) != 0) {
        why = name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::vector<std::string> SpooledFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty range: a spool not yet
    // created simply has no files.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // sizeof kSuffix is 13, as it counts the closing zero of the 12 characters; the comparison
        // below therefore takes one off.
        if (name.size() > sizeof kSuffix && name[0] != '.' &&
            name.compare(name.size() - (sizeof kSuffix - 1), std::string::npos, kSuffix) == 0)
            files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool UploadSpool(Store& store, const std::string& folder, UploadCounts& counts, std::string& why,
                 size_t batch) {
    const std::vector<std::string> files = SpooledFiles(folder);
    // Takes `batch` files at a time: 450 files at 200 go as 200, 200 and 50. `batch` must be at
    // least 1, or `at` would never advance.
    for (size_t at = 0; at < files.size(); at += batch) {
        const size_t end = std::min(files.size(), at + batch);
        std::vector<nlohmann::json> records;
        std::vector<std::string> sent;
        for (size_t i = at; i < end; ++i) {
            std::ifstream in(files[i]);
            std::stringstream text;
            text << in.rdbuf();
            // With exceptions off, a text that does not parse comes back as a discarded value,
            // tested next.
            nlohmann::json record = nlohmann::json::parse(text.str(), nullptr, false);
            if (record.is_discarded()) {
                why = files[i] + ": not a JSON record";
                return false;
            }
            records.push_back(std::move(record));
            sent.push_back(files[i]);
        }
        if (!store.WriteRecords(records, counts.written, why)) return false;
        // Reached only after WriteRecords has succeeded. A file that cannot be removed is sent
        // again by a later upload, which relies on the store keeping each run once.
        for (const std::string& f : sent) {
            std::error_code ec;
            fs::remove(f, ec);
            if (ec) {
                why = f + ": stored, but not removed: " + ec.message();
                return false;
            }
            ++counts.files;
        }
    }
    return true;
}

bool DeliverRecord(const std::string& target, const std::string& spoolFolder,
                   const nlohmann::json& record, std::string& note, std::string& why) {
    // Holds the message of whichever step failed, opening or writing; both lead to the same
    // handling below.
    std::string failure;
    std::unique_ptr<Store> store = Store::Open(target, failure);
    WriteCounts counts;
    const bool server = IsPostgresUrl(target);
    if (store && store->WriteRecords({record}, counts, failure)) {
        if (server && !SpooledFiles(spoolFolder).empty()) {
            // The upload has its own counts and message, as its failure must not turn the result
            // to false: the new record is stored already.
            UploadCounts sent;
            std::string later;
            // What stays in the spool is sent with the next record.
            if (UploadSpool(*store, spoolFolder, sent, later))
                note = "sent " + std::to_string(sent.files) + " kept record(s) from " + spoolFolder;
            else
                note = "kept records stay in " + spoolFolder + ": " + later;
        }
        return true;
    }
    // A file store that fails is a local fault to report; a server out of
    // reach (or refusing for now) is what the spool is for.
    if (!server) {
        why = failure;
        return false;
    }
    if (!SpoolRecord(spoolFolder, record, why)) {
        why = failure + "; keeping the record failed too: " + why;
        return false;
    }
    // True is returned here as well, so only the note tells the caller that the record is kept and
    // not yet stored.
    note = "the store is out of reach (" + failure + "); the record is kept in " + spoolFolder +
           " and sent with the next one (or by \"dizevizi line upload\")";
    return true;
}

}  // namespace line
