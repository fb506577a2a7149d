// Load of the ET driver: the power regulation evaluated over the steps, the
// tester's start level, then the download.
#include <cmath>
#include <cstdio>

#include "drivers/et/CRuvOr_ET.h"

namespace RuvOr {

namespace {

constexpr double kRxFallbackStartDbm = -50.0;
constexpr const char* kPowerTooHigh =
    "WARNING: Tester Output Power too high, output power may not accurate!\n";

// Tester start level after the regulation was evaluated; `tooHigh` when some
// step could not be regulated. A refused SetRx/SetTx goes to the failure
// watch: the sequence would play at a level nobody set.
int StartLevelApply(ET_HwControl& hw, bool tooHigh) {
    duvedHndl* tester = hw.channel.tester;
    const double startPwr = hw.pwrReg.StartPwr;
    if (hw.seqType == kEtSeqTx) {
        DuvedVsaPort* vsa = hw.channel.VsaPort();
        if (vsa == nullptr) return RUVOR_ERROR_NULL_POINTER;
        hw.channel.LogPrint("\nSetting VSA to PrtPwrRegTbl_StartPwr: %f\n", startPwr);
        vsa->rfAmplDb = std::ceil(startPwr);
        hw.channel.TesterResultNote(tester->SetRx());
        return RUVOR_SUCCESS;
    }
    DuvedVsgPort* vsg = hw.channel.VsgPort();
    if (vsg == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (tooHigh) {
        hw.channel.LogPrint("\nSetting VSG to PrtPwrRegTbl_StartPwr: %f\n", kRxFallbackStartDbm);
        vsg->rfGainDb = kRxFallbackStartDbm;
        hw.channel.TesterResultNote(tester->SetTx());
    }
    hw.channel.LogPrint("\nSetting VSG to PrtPwrRegTbl_StartPwr: %f\n", startPwr);
    vsg->rfGainDb = startPwr;
    hw.channel.TesterResultNote(tester->SetTx());
    return RUVOR_SUCCESS;
}

}  // namespace

int CRuvOr_ET::SeqLoad(unsigned) {
    if (!Connected()) return errorCode;
    int invalidStep = 0;
    const int rc = hw.PrtPwrRegTblEvaluate(&invalidStep);
    if (rc != RUVOR_SUCCESS && rc != RUVOR_ERROR_MW_TABLE) return Record(rc);
    const bool tooHigh = rc == RUVOR_ERROR_MW_TABLE;
    if (tooHigh) {
        std::fputs(kPowerTooHigh, stdout);
        hw.channel.LogPrint("\n%s", kPowerTooHigh);
    }
    // The regulation's own refusals are the warning above (steps that
    // cannot be regulated); the watch covers the start level only.
    hw.channel.FailuresClear();
    const int levelRc = StartLevelApply(hw, tooHigh);
    if (levelRc != RUVOR_SUCCESS) return Record(levelRc);
    // A refused start level still lets the download go out as it always
    // did; the load then reports the refusal unless the download failed.
    const int levelRefused = hw.channel.Failure();
    const int downloadRc = hw.StepTableDownload();
    return Record(downloadRc != RUVOR_SUCCESS ? downloadRc : levelRefused);
}

int CRuvOr_ET::SeqStepRegulatedGet(unsigned, unsigned step, int* regulated) {
    if (regulated == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    *regulated = 1;
    if (!Connected()) return errorCode;
    if (hw.seqType != kEtSeqTx && hw.seqType != kEtSeqRx) return Record(RUVOR_SUCCESS);
    if (step == 0 || step > static_cast<unsigned>(hw.stepCount))
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    // Row n - 1 belongs to step n once the regulation was evaluated; before
    // that no step is regulated.
    const PrtPwrRegTbl& t = hw.pwrReg;
    *regulated = 0;
    if (t.resultTable == nullptr || t.resultCols < kPrtCols ||
        step > static_cast<unsigned>(t.resultRows))
        return Record(RUVOR_SUCCESS);
    const double* row = t.resultTable + static_cast<size_t>(step - 1) * t.resultCols;
    const bool ownRow = static_cast<unsigned>(static_cast<int>(row[kPrtColStep])) == step;
    *regulated = ownRow && static_cast<int>(row[kPrtColValid]) != 0 ? 1 : 0;
    return Record(RUVOR_SUCCESS);
}

}  // namespace RuvOr
