// The result table the ET and MIMO sequencers hand back after a receive
// sequence: 256 records of 16 bytes as hex text, byte 15 first.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct EtStepResult {
    unsigned sent, received, level1, level2;  // levels in hundredths
};

inline std::string EtResultTable(const std::vector<EtStepResult>& steps) {
    std::string text;
    for (size_t n = 0; n < 256; ++n) {
        const EtStepResult r = n < steps.size() ? steps[n] : EtStepResult{0, 0, 0, 0};
        // Little-endian 16-bit fields read high byte first from byte 15 down:
        // level2, four port values, received, level1, sent.
        char record[33];
        std::snprintf(record, sizeof record, "%04X%016X%04X%04X%04X", r.level2 & 0xFFFF, 0u,
                      r.received & 0xFFFF, r.level1 & 0xFFFF, r.sent & 0xFFFF);
        text += record;
    }
    return text;
}
