// Go/no-go decision on a packet error rate with an early stop: Wald's
// sequential probability ratio test between a good PER (the limit) and a bad
// one (the limit times a bad-DUT factor), each wrongly decided with at most
// the stated risk. The log-likelihood ratio of the packets counted so far is
// compared with two bounds after every round; a test that reaches its
// maximum count without crossing one is decided by the ratio's side of the
// midpoint between them.
#pragma once

#include <cstdint>

namespace bench_tool {

enum class Decision { Undecided, Pass, Fail };

// "pass", "fail" or "undecided".
const char* DecisionText(Decision d);

// A test with a fixed number of packets and the same risks: pass when at
// most maxErrors of them are lost.
struct FixedCountTest {
    int64_t packets = 0;
    int64_t maxErrors = 0;
};

// The smallest fixed-count test that fails a DUT at goodPer with at most
// `risk` and passes one at badPer with at most `risk`, by the binomial law.
FixedCountTest FixedCount(double goodPer, double badPer, double risk);

class SequentialTest {
public:
    // maxPackets 0: three times the packets of the fixed-count test.
    SequentialTest(double goodPer, double badPer, double risk, int64_t maxPackets = 0);

    Decision Decide(int64_t sent, int64_t errors) const;
    // Packets for the next round: the first round the count a DUT with no
    // errors needs to pass; later rounds what the PER seen so far needs to
    // reach the nearer bound, at least a tenth of that first round, at most
    // twice the count so far plus the first round, and no more than the
    // maximum leaves.
    int64_t NextRound(int64_t sent, int64_t errors) const;

    // Whether the ratio has crossed one of the bounds (not only the maximum
    // count been reached).
    bool Crossed(int64_t sent, int64_t errors) const;
    double LogRatio(int64_t sent, int64_t errors) const;
    int64_t maxPackets() const { return maxPackets_; }
    double errorWeight() const { return errorWeight_; }
    double packetWeight() const { return packetWeight_; }
    double failBound() const { return failBound_; }
    double passBound() const { return passBound_; }

private:
    double errorWeight_;   // log(bad / good): added per lost packet
    double packetWeight_;  // log((1 - bad) / (1 - good)): added per packet received
    double failBound_, passBound_;
    int64_t maxPackets_;
    int64_t firstRound_;
};

}  // namespace bench_tool
