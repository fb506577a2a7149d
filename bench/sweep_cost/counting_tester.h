// The simulated tester with a count of what the library asks of it: firmware
// text commands, middleware commands, settings applied and completion polls.
#pragma once

#include <cstdint>

#include "simulated_tester.h"

namespace sweep_cost {

struct CommandCounts {
    int64_t firmware = 0;    // MiscReqParm and MiscSendCmd
    int64_t middleware = 0;  // MiscMwCmd
    int64_t settings = 0;    // SetRx, SetTx, SetTxRx
    int64_t polls = 0;       // TxDone
};

CommandCounts operator-(const CommandCounts& a, const CommandCounts& b);

class CountingTester : public sim::SimulatedTester {
public:
    explicit CountingTester(const sim::Bench& bench) : sim::SimulatedTester(bench) {}
    const CommandCounts& counts() const { return counts_; }

    int SetRx() override;
    int SetTx() override;
    int SetTxRx() override;
    bool TxDone(int* status) override;
    int MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                    int mode) override;
    int MiscSendCmd(const char* data, int length) override;
    int MiscMwCmd(const char* name, int step, double value) override;

private:
    CommandCounts counts_;
};

}  // namespace sweep_cost
