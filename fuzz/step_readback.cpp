// Step tables: the result read-back decode of both table sizes and the
// result fields read from it, the download's check of the data reply, and
// the hex decoder on raw text.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "channel/CommandChannel.h"
#include "channel/logger_switch.h"
#include "channel/step_data_download.h"
#include "channel/step_record.h"
#include "codes/ruvor_errors.h"
#include "drivers/box/box_step_records.h"
#include "drivers/pb/pb_step_records.h"
#include "fuzz_tester.h"

using namespace RuvOr;

namespace {

constexpr unsigned kStepsInUse = 5;

// Bytes the text does not reach stay zero.
void CheckDecode(const uint8_t* data, size_t size) {
    std::array<StepRecord, kEtStepTableRecords> records;
    // Byte 0 of each record starts nonzero, so the check below passes only if the decoder clears
    // it where the text ends early.
    records.fill(StepRecord{{0xAA}});
    const char* hex = reinterpret_cast<const char*>(data);
    StepRecordsDecode(hex, size, records.data(), records.size());
    // Two hex digits make one byte and an odd last digit makes none: a size of 5 reaches 2 bytes,
    // so checking starts at p = 2.
    const size_t reached = size / 2;
    // The text fills a record from its last byte down to byte 0, hence the reversed index. Text
    // longer than the table leaves nothing to check.
    for (size_t p = reached; p < records.size() * kStepRecordBytes; ++p)
        if (records[p / kStepRecordBytes][kStepRecordBytes - 1 - p % kStepRecordBytes] != 0)
            std::abort();
}

void RunVariant(FuzzTester& tester, DownloadVariant variant) {
    LoggerSwitch logSwitch{FuzzLogAllowed()};
    CommandChannel channel(logSwitch);
    channel.tester = &tester;
    channel.logLevel = 1;
    std::array<StepRecord, kEtStepTableRecords> table{};
    const int downloaded =
        StepDataDownload(channel, table.data(), kStepsInUse, RUVOR_SEQ_RX, variant, 1);
    if (downloaded != RUVOR_SUCCESS && downloaded != RUVOR_ERROR_DOWNLOAD_REJECTED) std::abort();
    // A reply the table cannot come from is refused, never read as results.
    const int readBack = StepResultReadBack(channel, table.data(), variant, 1, kStepsInUse);
    if (readBack != RUVOR_SUCCESS && readBack != RUVOR_ERROR_INSTRUMENT) std::abort();
    for (size_t i = 0; i < StepTableRecords(variant); ++i) {
        if (variant == DownloadVariant::Pb) {
            PbStepResultDecode(FromStepRecord<PB_StepResult>(table[i]));
            continue;
        }
        const ET_StepResult r = FromStepRecord<ET_StepResult>(table[i]);
        EtResultSent(r);
        EtResultReceived(r);
        EtResultLevel1(r);
        EtResultLevel2(r);
        for (unsigned ch = 0; ch < kEtChannels; ++ch) EtResultPortValue(r, ch);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckDecode(data, size);
    // Both variants share this tester, so the second one reads on from where the first stopped.
    FuzzTester lines(data, size);
    RunVariant(lines, DownloadVariant::Pb);
    RunVariant(lines, DownloadVariant::EtMimo);
    FuzzTester whole(data, size, FuzzTester::Mode::Whole);
    RunVariant(whole, DownloadVariant::Pb);
    RunVariant(whole, DownloadVariant::EtMimo);
    return 0;
}
