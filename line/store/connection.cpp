#include "store/connection.h"

namespace line {

bool IsPostgresUrl(const std::string& target) {
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
           target.find("dbname=") != std::string::npos || target.find("host=") != std::string::npos;
}

std::string TargetWithoutPassword(const std::string& target) {
    std::string shown = target;
    // postgresql://user:password@host/...
    const size_t scheme = shown.find("://");
    if (scheme != std::string::npos) {
        const size_t at = shown.find('@', scheme + 3);
        const size_t colon = shown.find(':', scheme + 3);
        if (at != std::string::npos && colon < at) shown.erase(colon, at - colon);
    }
    // password=... as a keyword or a URL parameter.
    for (size_t p = shown.find("password="); p != std::string::npos;
         p = shown.find("password=", p + 1)) {
        const size_t value = p + 9;
        const size_t end = shown.find_first_of("& ", value);
        shown.replace(value, (end == std::string::npos ? shown.size() : end) - value, "***");
    }
    return shown;
}

std::unique_ptr<Connection> OpenConnection(const std::string& target, std::string& why) {
    if (target.empty()) {
        why = "no database given (--db FILE or --db postgresql://...)";
        return nullptr;
    }
    return IsPostgresUrl(target) ? OpenPostgres(target, why) : OpenSqlite(target, why);
}

}  // namespace line
