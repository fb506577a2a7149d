// Cost of the step table's hex text: encoding plus checksum of a full
// 256-record table, decoding of a full read-back, and a whole download
// through a tester that accepts at once.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "channel/CommandChannel.h"
#include "channel/step_data_download.h"
#include "channel/step_record.h"
#include "codes/ruvor_errors.h"
#include "duved.h"

namespace {

using RuvOr::StepRecord;

constexpr size_t kRecords = RuvOr::kEtStepTableRecords;
constexpr size_t kHexChars = kRecords * RuvOr::kStepRecordHexChars;

// The fixed seed gives every call the same table, so the three benchmarks work on equal data from
// run to run.
std::vector<StepRecord> RandomTable() {
    std::mt19937 random(12345);
    std::vector<StepRecord> table(kRecords);
    for (StepRecord& r : table)
        for (uint8_t& b : r) b = static_cast<uint8_t>(random());
    return table;
}

void BM_EncodeAndChecksumFullTable(benchmark::State& state) {
    const std::vector<StepRecord> table = RandomTable();
    std::vector<char> hex(kHexChars);
    for (auto _ : state) {
        // The checksum reads the text just encoded, so the figure covers both steps.
        RuvOr::StepRecordsEncode(table.data(), kRecords, hex.data());
        unsigned sum = RuvOr::HexTextChecksum(hex.data(), kHexChars);
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    // Throughput counts hex characters, not record bytes, here and in the decode benchmark, so the
    // two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kHexChars);
}
BENCHMARK(BM_EncodeAndChecksumFullTable);

void BM_DecodeFullReadBack(benchmark::State& state) {
    const std::vector<StepRecord> table = RandomTable();
    std::vector<char> hex(kHexChars);
    // Encoded once before the loop: the decoder gets the encoder's own text and only decoding is
    // timed.
    RuvOr::StepRecordsEncode(table.data(), kRecords, hex.data());
    std::vector<StepRecord> out(kRecords);
    for (auto _ : state) {
        RuvOr::StepRecordsDecode(hex.data(), kHexChars, out.data(), kRecords);
        // Nothing reads out, so its address is exposed here and the clobber below then counts as a
        // read of the records; without the pair the decoding could be optimised away.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kHexChars);
}
BENCHMARK(BM_DecodeFullReadBack);

// Answers "0" to everything, so the download runs its whole path.
class AcceptingTester : public duvedHndl {
public:
    int MiscReqParm(const char*, char* reply, int replySize, void*, int) override {
        // The digit and its terminator need two bytes; a null or smaller buffer is left untouched
        // and the call still returns 0.
        if (reply != nullptr && replySize > 1) {
            reply[0] = '0';
            reply[1] = '\0';
        }
        return 0;
    }
};

void BM_DownloadFullTableEtMimo(benchmark::State& state) {
    const std::vector<StepRecord> table = RandomTable();
    // Declared before channel, which is given its address, so that it is destroyed after it.
    AcceptingTester tester;
    RuvOr::LoggerSwitch off;
    RuvOr::CommandChannel channel(off);
    channel.tester = &tester;
    for (auto _ : state) {
        // One channel and one table serve every iteration, which keeps their set-up out of the
        // figure.
        int rc = RuvOr::StepDataDownload(channel, table.data(), kRecords, RuvOr::RUVOR_SEQ_RX,
                                         RuvOr::DownloadVariant::EtMimo, 1);
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_DownloadFullTableEtMimo);

}  // namespace

BENCHMARK_MAIN();
