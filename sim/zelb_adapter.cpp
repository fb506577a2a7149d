#include "zelb_adapter.h"

#include <cstdio>

#include "locale_free_format.h"

namespace sim {

bool ZelbAdapter::Enable() {
    enabled_ = present();
    return enabled_;
}

bool ZelbAdapter::SetAttenuation(double db, double actualDb[4]) {
    if (!present() || !(db >= 0.0 && db <= kMaxDb)) return false;
    nominalDb_ = db;
    for (int j = 0; j < 4; ++j)
        actualDb[j] = ActualDb(static_cast<size_t>(j) < switchPorts_.size()
                                   ? switchPorts_[static_cast<size_t>(j)]
                                   : j);
    if (debug_) {
        char line[64];
        locale_free::Snprintf(line, sizeof line, "ZELB: attenuation %.2f dB\n", db);
        std::fputs(line, stdout);
    }
    return true;
}

void ZelbAdapter::PrintDebug(bool on) {
    debug_ = on;
    if (present()) std::printf("ZELB: debug output %s\n", on ? "on" : "off");
}

bool ZelbAdapter::ReadPortList(const int* list, std::vector<int>& ports) {
    ports.clear();
    if (list == nullptr) return false;
    // Reading stops after 64 entries even without a -1; repeated ports are kept.
    for (size_t i = 0; i < 64 && list[i] != -1; ++i) {
        if (list[i] < 1 || list[i] > 4) return false;
        ports.push_back(list[i] - 1);
    }
    return true;
}

}  // namespace sim
