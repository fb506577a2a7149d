#include "store/connection.h"

namespace line {

bool IsPostgresUrl(const std::string& target) {
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
           target.find("dbname=") != std::string::npos || target.find("host=") != std::string::npos;
}

std::unique_ptr<Connection> OpenConnection(const std::string& target, std::string& why) {
    if (target.empty()) {
        why = "no database given (--db FILE or --db postgresql://...)";
        return nullptr;
    }
    return IsPostgresUrl(target) ? OpenPostgres(target, why) : OpenSqlite(target, why);
}

}  // namespace line
