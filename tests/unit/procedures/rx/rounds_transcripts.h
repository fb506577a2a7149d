// What a run of receiver rounds sends, against the same sweep played alone:
// the tests of each sweep kind play a plan as a sweep, then as two rounds
// and the run's end, on one scripted tester.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "ScriptedTester.h"

struct RoundsTranscripts {
    std::vector<std::string> sweep, first, second, end, sweepAfter;
};

inline RoundsTranscripts PlaySweepThenRounds(ScriptedTester& tester,
                                             const std::function<int()>& sweep) {
    RoundsTranscripts t;
    const auto take = [&](std::vector<std::string>& into) {
        into = tester.transcript;
        tester.ClearTranscript();
    };
    // The first sweep of a driver writes once-in-a-life settings (the
    // trigger gap time-out): the comparison starts after it.
    EXPECT_EQ(sweep(), 0);
    tester.ClearTranscript();
    EXPECT_EQ(sweep(), 0);
    take(t.sweep);
    EXPECT_EQ(HXEXT_MpsRxRoundsBegin(10), 0);
    EXPECT_TRUE(tester.transcript.empty()) << "the begin sends nothing";
    EXPECT_EQ(sweep(), 0);
    take(t.first);
    EXPECT_EQ(sweep(), 0);
    take(t.second);
    EXPECT_EQ(HXEXT_MpsRxRoundsEnd(), 0);
    take(t.end);
    EXPECT_EQ(sweep(), 0);
    take(t.sweepAfter);
    return t;
}

// True when every line of `part` stands in `whole`, in the same order.
inline bool IsSubsequence(const std::vector<std::string>& part,
                          const std::vector<std::string>& whole) {
    size_t at = 0;
    for (const std::string& line : whole)
        if (at < part.size() && line == part[at]) ++at;
    return at == part.size();
}

inline int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// The run is the sweep cut in two: the first round is the sweep without its
// tear-down, which the end sends; the second round leaves out every line
// of the set-up (`setUp`: prefixes the first round has) and keeps the
// measurement (`kept`: prefixes each round has as often as the sweep); a
// sweep after the end is the sweep again, nothing memorised.
inline void ExpectRoundsCutTheSweep(const RoundsTranscripts& t,
                                    const std::vector<std::string>& setUp,
                                    const std::vector<std::string>& kept) {
    std::vector<std::string> joined = t.first;
    joined.insert(joined.end(), t.end.begin(), t.end.end());
    EXPECT_EQ(joined, t.sweep);
    EXPECT_FALSE(t.end.empty());
    EXPECT_EQ(t.sweepAfter, t.sweep);
    EXPECT_TRUE(IsSubsequence(t.second, t.first));
    for (const std::string& prefix : setUp) {
        EXPECT_GT(CountPrefix(t.first, prefix), 0) << prefix;
        EXPECT_EQ(CountPrefix(t.second, prefix), 0) << prefix;
    }
    for (const std::string& prefix : kept) {
        EXPECT_GT(CountPrefix(t.sweep, prefix), 0) << prefix;
        EXPECT_EQ(CountPrefix(t.second, prefix), CountPrefix(t.sweep, prefix)) << prefix;
    }
}
