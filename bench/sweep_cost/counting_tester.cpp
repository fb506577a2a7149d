/*
 * Each override adds one to a counter and then passes its arguments on to SimulatedTester,
 * returning that result unchanged, so the counting does not alter how the simulated instrument
 * behaves. The count goes up before the call, so a command that fails is counted too. The counters
 * only ever grow; the cost of one run is the difference between a copy taken before it and the
 * counts after it.
 */
#include "counting_tester.h"

namespace sweep_cost {

CommandCounts operator-(const CommandCounts& a, const CommandCounts& b) {
    return {a.firmware - b.firmware, a.middleware - b.middleware, a.settings - b.settings,
            a.polls - b.polls};
}

int CountingTester::SetRx() {
    ++counts_.settings;
    return SimulatedTester::SetRx();
}

int CountingTester::SetTx() {
    ++counts_.settings;
    return SimulatedTester::SetTx();
}

int CountingTester::SetTxRx() {
    ++counts_.settings;
    return SimulatedTester::SetTxRx();
}

bool CountingTester::TxDone(int* status) {
    ++counts_.polls;
    return SimulatedTester::TxDone(status);
}

int CountingTester::MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                                int mode) {
    ++counts_.firmware;
    return SimulatedTester::MiscReqParm(command, reply, replySize, reserved, mode);
}

int CountingTester::MiscSendCmd(const char* data, int length) {
    ++counts_.firmware;
    return SimulatedTester::MiscSendCmd(data, length);
}

int CountingTester::MiscMwCmd(const char* name, int step, double value) {
    ++counts_.middleware;
    return SimulatedTester::MiscMwCmd(name, step, value);
}

}  // namespace sweep_cost
