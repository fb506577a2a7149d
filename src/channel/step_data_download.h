// Transfer of sequencer tables: the download of a whole step table before a
// sequence runs and the read-back of the result table after a receive
// sequence. Both travel as hex text (see step_record.h) through the driver's
// command channel.
//
//   PB:      "MPS_DAT_..." commands, 128 records (4096 hex characters)
//   ET/MIMO: "PD_MP_DATA_..." commands, 256 records (8192 hex characters)
#pragma once

#include <array>
#include <cstddef>

#include "channel/CommandChannel.h"
#include "channel/step_record.h"

namespace RuvOr {

enum class DownloadVariant { Pb, EtMimo };

constexpr size_t kPbStepTableRecords = 128;
constexpr size_t kEtStepTableRecords = 256;

// Records of a whole table of the variant (128 or 256).
size_t StepTableRecords(DownloadVariant variant);

// Downloads the whole table `records` (StepTableRecords(variant) entries;
// those beyond the last step are zero) and, when the instrument accepts the
// checksum, applies it.
//   stepCount     steps in use, only for the record dump of the command log
//   sequenceType  RUVOR_SEQ_TX (1) or RUVOR_SEQ_RX (2)
//   deviceId      ET/MIMO: the power detector's device number for the apply
//                 command "PD_MP_DATA_SET:%d"; ignored by the PB
// Returns 0 when the table was accepted and applied;
// RUVOR_ERROR_DOWNLOAD_REJECTED when the instrument did not take it: the data
// text refused (a non-zero status or a reply other than the accepted ones;
// console line "Download check sum %d failed!", no apply command: the
// instrument keeps playing what it had), the begin command refused (nothing
// more sent) or the apply command refused; RUVOR_ERROR_NULL_POINTER without a
// tester or table; RUVOR_ERROR_INVALID_ARGUMENT for another sequence type
// (nothing sent).
int StepDataDownload(CommandChannel& channel, const StepRecord* records, unsigned stepCount,
                     unsigned sequenceType, DownloadVariant variant, int deviceId);

// Reads the result table back into `results` (StepTableRecords(variant)
// entries), which is cleared first; records or bytes the reply does not reach
// stay zero, and an empty reply leaves the table zero.
//   deviceId      ET/MIMO: the attenuator box's device number for
//                 "PD_MP_DATA_GET:%d"; ignored by the PB ("MPS_DAT_VSG_GET")
//   stepsInUse    steps of the sequence that played: the records the reply
//                 must hold
// Returns 0 when the instrument answered in upper-case hex with at least the
// records of the steps in use; RUVOR_ERROR_INSTRUMENT when it refused the
// command, or the reply is empty, cut before the last step in use or holds
// other characters (the table is then left zero: nothing of such a reply
// reads as a step that played); RUVOR_ERROR_NULL_POINTER
// without a tester or table (nothing sent, a given table still cleared).
int StepResultReadBack(CommandChannel& channel, StepRecord* results, DownloadVariant variant,
                       int deviceId, unsigned stepsInUse);

// The same for a driver's own 16-byte record type (PB_SequenceStructure_Rx,
// ET_StepResult, ...): the table is copied byte for byte, so the encoding
// stays in one place.
template <class Record>
int StepDataDownload(CommandChannel& channel, const Record* records, unsigned stepCount,
                     unsigned sequenceType, DownloadVariant variant, int deviceId) {
    if (records == nullptr)
        return StepDataDownload(channel, static_cast<const StepRecord*>(nullptr), stepCount,
                                sequenceType, variant, deviceId);
    std::array<StepRecord, kEtStepTableRecords> table{};
    for (size_t i = 0; i < StepTableRecords(variant); ++i) table[i] = ToStepRecord(records[i]);
    return StepDataDownload(channel, table.data(), stepCount, sequenceType, variant, deviceId);
}

template <class Record>
int StepResultReadBack(CommandChannel& channel, Record* results, DownloadVariant variant,
                       int deviceId, unsigned stepsInUse) {
    if (results == nullptr)
        return StepResultReadBack(channel, static_cast<StepRecord*>(nullptr), variant, deviceId,
                                  stepsInUse);
    std::array<StepRecord, kEtStepTableRecords> table{};
    const int rc = StepResultReadBack(channel, table.data(), variant, deviceId, stepsInUse);
    for (size_t i = 0; i < StepTableRecords(variant); ++i)
        results[i] = FromStepRecord<Record>(table[i]);
    return rc;
}

}  // namespace RuvOr
