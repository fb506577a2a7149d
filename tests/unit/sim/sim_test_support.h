// Talking to the simulated tester the way a driver does.
#pragma once

#include <string>
#include <vector>

#include "os_clock.h"
#include "simulated_tester.h"
#include "step_records.h"

namespace simtest {

struct Answer {
    int status;
    std::string text;
};

inline Answer Ask(sim::SimulatedTester& t, const std::string& command, int size = 8200) {
    std::vector<char> buffer(static_cast<size_t>(size), '\0');
    int status = t.MiscReqParm(command.c_str(), buffer.data(), size, nullptr, 1);
    return {status, std::string(buffer.data())};
}

// The data text of a download: the table's hex digits, the done command and
// the checksum (or `checksum` when given).
inline std::string DataText(const std::vector<sim::Record>& table, const char* done,
                            int checksum = -1) {
    std::string hex = sim::EncodeTable(table);
    unsigned sum = 0;
    for (char c : hex) sum += static_cast<unsigned char>(c);
    return hex + done + std::to_string(checksum < 0 ? static_cast<int>(sum & 0xFF) : checksum);
}

}  // namespace simtest
