// A run of receiver rounds on the simulator: a search-like series of sweeps
// played as rounds measures what the same sweeps measure one by one, with
// fewer exchanges, and the switch it leaves takes a plain sweep again.
#include <vector>

#include "sweeps.h"

namespace e2e {
namespace {

struct Model {
    const char* name;
    sim::Bench bench;
    Reader reader;
    int segment;
};

const Model kModels[] = {
    {"PB", sim::Bench::pb(), Reader::Pb, kSegment54Mbps},
    {"ET", sim::Bench::et(), Reader::Et, kSegment6Mbps},
    {"MIMO", sim::Bench::mimo(), Reader::Generic, kSegment6Mbps},
    {"Zelb", sim::Bench::zelb(), Reader::Generic, kSegment6Mbps},
};

// Rounds closing in on the sensitivity: each a narrower range around it,
// finer and with more packets than the one before.
std::vector<Sweep> SearchRounds(const Model& m) {
    const double s = m.bench.SensitivityDbm(0, m.segment);
    return {{m.segment, s - 6.0, s + 6.0, 3.0, 40},
            {m.segment, s - 2.0, s + 2.0, 1.0, 60},
            {m.segment, s - 1.0, s + 1.0, 0.5, 100},
            {m.segment, s - 0.5, s + 0.5, 0.5, 150},
            {m.segment, s, s, 1.0, 200}};
}

int Play(const Model& m, const Sweep& s) {
    switch (m.reader) {
        case Reader::Pb:
            return PbSweep(s, kPort1);
        case Reader::Et:
            return EtSweep(s, kPort1);
        case Reader::Generic:
            break;
    }
    return GenericSweep(s, 0x1);
}

struct Played {
    std::vector<PerResults> results;
    std::vector<unsigned long> exchanges;  // of each sweep or round; the end's last
};

Played PlaySearch(const Model& m, bool asRounds) {
    Station station(m.bench);
    EXPECT_EQ(station.Initialize(), 0);
    if (asRounds) {
        EXPECT_EQ(HXEXT_MpsRxRoundsBegin(5), 0);
    }
    Played played;
    unsigned long before = station.tester->exchanges();
    const auto count = [&] {
        played.exchanges.push_back(station.tester->exchanges() - before);
        before = station.tester->exchanges();
    };
    for (const Sweep& s : SearchRounds(m)) {
        EXPECT_EQ(Play(m, s), 0) << m.name;
        played.results.push_back(ReadResults(m.reader, 0));
        count();
    }
    if (asRounds) {
        EXPECT_EQ(HXEXT_MpsRxRoundsEnd(), 0);
        count();
        // The switch is left as a sweep leaves it: a plain sweep plays.
        EXPECT_EQ(Play(m, SearchRounds(m)[0]), 0) << m.name;
    }
    return played;
}

TEST(RxRoundsTest, RoundsMeasureWhatSeparateSweepsMeasureWithFewerExchanges) {
    for (const Model& m : kModels) {
        const Played sweeps = PlaySearch(m, false);
        const Played rounds = PlaySearch(m, true);
        ASSERT_EQ(rounds.results.size(), sweeps.results.size());
        for (size_t r = 0; r < sweeps.results.size(); ++r) {
            const PerResults& a = sweeps.results[r];
            const PerResults& b = rounds.results[r];
            ASSERT_EQ(b.rc, 0) << m.name << " round " << r;
            ASSERT_EQ(b.steps, a.steps) << m.name << " round " << r;
            for (int k = 0; k < a.steps; ++k) {
                // The simulator draws every packet from one seeded stream, so
                // the same plan on the same bench receives the same packets.
                EXPECT_EQ(b.sent[k], a.sent[k]) << m.name << " round " << r << " step " << k;
                EXPECT_EQ(b.received[k], a.received[k])
                    << m.name << " round " << r << " step " << k;
                EXPECT_DOUBLE_EQ(b.level[k][0], a.level[k][0]) << m.name << " round " << r;
                EXPECT_DOUBLE_EQ(b.per[k], a.per[k]) << m.name << " round " << r;
            }
        }
        // The first round costs what a sweep costs without its tear-down; the
        // later ones leave out the set-up too; the end pays the tear-down once.
        EXPECT_LT(rounds.exchanges[0], sweeps.exchanges[0]) << m.name;
        for (size_t r = 1; r < sweeps.results.size(); ++r)
            EXPECT_LT(rounds.exchanges[r], rounds.exchanges[0]) << m.name << " round " << r;
        unsigned long sweepTotal = 0, roundTotal = 0;
        for (unsigned long n : sweeps.exchanges) sweepTotal += n;
        for (unsigned long n : rounds.exchanges) roundTotal += n;
        EXPECT_LT(roundTotal, sweepTotal) << m.name;
    }
}

}  // namespace
}  // namespace e2e
