#include "vantor_logger.h"

#include <string>
#include <vector>

namespace {
std::vector<std::string>& Loggers() {
    static std::vector<std::string> loggers;
    return loggers;
}
}  // namespace

extern "C" {

int LOGGER_CreateLogger(const char* name, int* id, int) {
    if (name == nullptr || id == nullptr) return -1;
    auto& loggers = Loggers();
    for (size_t i = 0; i < loggers.size(); ++i) {
        if (loggers[i] == name) {
            *id = static_cast<int>(i);
            return 0;
        }
    }
    loggers.emplace_back(name);
    *id = static_cast<int>(loggers.size() - 1);
    return 0;
}

int LOGGER_LoggerCount(void) {
    return static_cast<int>(Loggers().size());
}
}
