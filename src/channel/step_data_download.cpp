#include "channel/step_data_download.h"

#include <cstdio>
#include <cstring>

#include "codes/ruvor_errors.h"
#include "models/model_table.h"

namespace RuvOr {

// The model table tells callers how many steps a sequence may hold.
static_assert(kPbStepTableRecords == static_cast<size_t>(dizevizi::kPbSequencerSteps), "PB table");
static_assert(kEtStepTableRecords == static_cast<size_t>(dizevizi::kBoxSequencerSteps),
              "box table");

namespace {

// Room behind the hex text for the done command.
constexpr size_t kDoneCommandRoom = 101;
// The data text's reply: "0" when the checksum matched.
constexpr size_t kDataReplySize = 11;
// The status line shows the end of the data: its last ten hex digits and the
// done command.
constexpr size_t kStatusTailChars = 10;

struct VariantTexts {
    size_t records;
    const char* begin;
    const char* doneFormat;
    const char* applyFormat[2];  // transmit, receive; "%d" takes the device number
    const char* readFormat;
    bool emptyReplyAccepted;
};

constexpr VariantTexts kPb = {kPbStepTableRecords,  "MPS_DAT_DL_BEGIN",
                              "MPS_DAT_DL_DONE=%d", {"MPS_DAT_VSA_SET", "MPS_DAT_VSG_SET"},
                              "MPS_DAT_VSG_GET",    true};
constexpr VariantTexts kEt = {kEtStepTableRecords,     "PD_MP_DATA_DL_BEGIN",
                              "PD_MP_DATA_DL_DONE=%d", {"PD_MP_DATA_SET:%d", "PD_MP_DATA_SET:%d"},
                              "PD_MP_DATA_GET:%d",     false};

constexpr size_t kMaxHexChars = kEtStepTableRecords * kStepRecordHexChars;

const VariantTexts& TextsOf(DownloadVariant variant) {
    return variant == DownloadVariant::Pb ? kPb : kEt;
}

// Formats a command of the fixed vocabulary; the device number is ignored by
// formats without "%d".
void FormatCommand(char* out, size_t size, const char* format, int deviceId) {
    std::snprintf(out, size, format, deviceId);
}

void DumpRecords(CommandChannel& channel, const StepRecord* records, size_t count) {
    channel.LogPrint("\n");
    for (size_t k = 1; k <= count; ++k) {
        char line[8 + 3 * kStepRecordBytes + 2];
        int used = std::snprintf(line, sizeof line, "[%3u] ", static_cast<unsigned>(k));
        for (uint8_t byte : records[k - 1])
            used +=
                std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "%02X ", byte);
        std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "\n");
        channel.LogPrint("%s", line);
    }
}

}  // namespace

size_t StepTableRecords(DownloadVariant variant) {
    return TextsOf(variant).records;
}

int StepDataDownload(CommandChannel& channel, const StepRecord* records, unsigned stepCount,
                     unsigned sequenceType, DownloadVariant variant, int deviceId) {
    if (channel.tester == nullptr || records == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (sequenceType != RUVOR_SEQ_TX && sequenceType != RUVOR_SEQ_RX)
        return RUVOR_ERROR_INVALID_ARGUMENT;
    const VariantTexts& texts = TextsOf(variant);
    const bool transmit = sequenceType == RUVOR_SEQ_TX;
    const bool logging = channel.logLevel != 0;

    // One call's text: the hex table with the done command directly behind it.
    char text[kMaxHexChars + kDoneCommandRoom];
    const size_t hexChars = texts.records * kStepRecordHexChars;
    StepRecordsEncode(records, texts.records, text);
    text[hexChars] = '\0';

    if (logging) {
        const size_t dumped = stepCount < texts.records ? stepCount : texts.records;
        DumpRecords(channel, records, dumped);
    }
    const int checksum = static_cast<int>(HexTextChecksum(text, hexChars));

    // A refused begin leaves the sequencer outside download mode: the data
    // text could only be refused too.
    if (channel.SendCommand(texts.begin) != 0) return RUVOR_ERROR_DOWNLOAD_REJECTED;
    if (logging)
        channel.LogPrint(transmit ? "HXV TX : %-60s %5u ms\n" : "HXV RX : %-60s %5u ms\n",
                         texts.begin, channel.ElapsedMs());

    std::snprintf(text + hexChars, kDoneCommandRoom, texts.doneFormat, checksum);
    char dataReply[kDataReplySize] = {};
    channel.stamp = OsNow();
    const int status = channel.tester->MiscReqParm(text, dataReply, sizeof dataReply, nullptr, 1);
    dataReply[sizeof dataReply - 1] = '\0';
    if (logging) {
        const char* tail = text + hexChars - kStatusTailChars;
        if (transmit)
            channel.LogPrint("HXV TX : status: %d...more...%-53s %5u ms\n", status, tail,
                             channel.ElapsedMs());
        else
            channel.LogPrint("HXV TX : more...%-53s %5u ms\n", tail, channel.ElapsedMs());
    }

    const bool accepted = status == 0 && (std::strcmp(dataReply, "0") == 0 ||
                                          (texts.emptyReplyAccepted && dataReply[0] == '\0'));
    if (!accepted) {
        // On the console whatever the logger switch says: the instrument
        // keeps the table it had, so the sequence must not be started.
        std::printf("Download check sum %d failed!\n", checksum);
        std::fflush(stdout);
        return RUVOR_ERROR_DOWNLOAD_REJECTED;
    }

    char apply[64];
    FormatCommand(apply, sizeof apply, texts.applyFormat[transmit ? 0 : 1], deviceId);
    const int applyStatus = channel.SendCommand(apply);
    if (logging) channel.LogPrint("HXV TX : %-60s %5u ms\n", apply, channel.ElapsedMs());
    // A refused apply leaves the instrument on the table it had.
    return applyStatus == 0 ? RUVOR_SUCCESS : RUVOR_ERROR_DOWNLOAD_REJECTED;
}

int StepResultReadBack(CommandChannel& channel, StepRecord* results, DownloadVariant variant,
                       int deviceId, unsigned stepsInUse) {
    const VariantTexts& texts = TextsOf(variant);
    if (results == nullptr) return RUVOR_ERROR_NULL_POINTER;
    StepRecordsDecode("", 0, results, texts.records);
    if (channel.tester == nullptr) return RUVOR_ERROR_NULL_POINTER;

    char command[64];
    FormatCommand(command, sizeof command, texts.readFormat, deviceId);
    char reply[kMaxHexChars + 1];
    const size_t replySize = texts.records * kStepRecordHexChars + 1;
    // The result tells of the reply; the caller's failure watch stays as it
    // was (a reset reads back too, with nothing it asked results of).
    const int watched = channel.Failure();
    const int status = channel.SendCommandReply(command, reply, static_cast<unsigned>(replySize));
    channel.FailuresClear();
    channel.FailureNote(watched);
    const size_t length = std::strlen(reply);
    StepRecordsDecode(reply, length, results, texts.records);
    // The instrument answers the table in upper-case hex; a refused, empty,
    // garbled reply or one cut before the last step in use holds results
    // nobody can trust.
    const size_t needed =
        (stepsInUse < texts.records ? stepsInUse : texts.records) * kStepRecordHexChars;
    const bool usable =
        length > 0 && length >= needed && std::strspn(reply, "0123456789ABCDEF") == length;
    if (status == 0 && usable) return RUVOR_SUCCESS;
    // Nothing of such a reply is kept: the records read as never played.
    StepRecordsDecode("", 0, results, texts.records);
    return RUVOR_ERROR_INSTRUMENT;
}

}  // namespace RuvOr
