#include "driver_base/CRuvOr.h"

#include <cstdio>
#include <cstring>

#include "driver_base/poll_until.h"

namespace RuvOr {

namespace {

// Hardware channels a driver can have behind its ports.
constexpr int kMaxPortChannels = 4;

// Copies `text` (empty when null) into `field`, cut to maxLength characters;
// returns the stored length.
int StoreText(char* field, int maxLength, const char* text) {
    int length = 0;
    if (text != nullptr) {
        while (length < maxLength && text[length] != '\0') ++length;
        std::memcpy(field, text, static_cast<size_t>(length));
    }
    field[length] = '\0';
    return length;
}

// Copies a stored text into a caller's buffer: -101 for a null buffer, -105
// when there is no room for the text and its terminator.
int CopyOut(const char* stored, int storedLength, char* text, int textSize) {
    if (text == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (textSize <= storedLength) return RUVOR_ERROR_BUFFER_TOO_SMALL;
    std::memset(text, 0, static_cast<size_t>(textSize));
    std::memcpy(text, stored, static_cast<size_t>(storedLength));
    return RUVOR_SUCCESS;
}

}  // namespace

CRuvOr::CRuvOr()
    : connected(0),
      modelId(0),
      modelLength(0),
      modelText{},
      serialLength(0),
      serialText{},
      errorCode(0),
      errorLength(0),
      errorText{},
      channel_(nullptr),
      ports_(&dizevizi::PortMapOfDriver(dizevizi::DRIVER_ID_NONE)),
      portText_(msg::kInvalidPortTwo),
      vsgPortText_(msg::kVsgPort) {
    ModelSet(dizevizi::DRIVER_ID_NONE, "NONE");
    SerialSet("NONE");
}

CRuvOr::CRuvOr(const dizevizi::PortMap& ports, const char* vsgPortText) : CRuvOr() {
    ports_ = &ports;
    if (ports_->refusal != nullptr) portText_ = ports_->refusal;
    vsgPortText_ = vsgPortText;
}

CRuvOr::~CRuvOr() = default;

bool CRuvOr::Uses(const duvedHndl* tester) const {
    return channel_ != nullptr && tester != nullptr && channel_->tester == tester;
}

int CRuvOr::ErrorSet(int code, const char* text) {
    errorCode = code;
    errorLength = StoreText(errorText, 255, text);
    return code;
}

int CRuvOr::ModelSet(dizevizi::DriverId id, const char* text) {
    modelId = static_cast<int>(id);
    modelLength = StoreText(modelText, 99, text);
    return 0;
}

int CRuvOr::SerialSet(const char* text) {
    serialLength = StoreText(serialText, 99, text);
    return 0;
}

int CRuvOr::ErrorGet(int* code, char* text, int textSize) const {
    if (code != nullptr) *code = errorCode;
    return CopyOut(errorText, errorLength, text, textSize);
}

int CRuvOr::ModelInfoGet(int* id, char* text, int textSize) const {
    if (id != nullptr) *id = modelId;
    return CopyOut(modelText, modelLength, text, textSize);
}

int CRuvOr::ConnectionCheck() {
    if (!connected) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNotConnected);
    return Success();
}

bool CRuvOr::Connected() {
    if (connected) return true;
    ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNotConnected);
    return false;
}

int CRuvOr::Success() {
    return ErrorSet(RUVOR_SUCCESS, nullptr);
}

int CRuvOr::Record(int rc) {
    if (rc == RUVOR_SUCCESS) return Success();
    if (rc == RUVOR_ERROR_VSG_PORT) return ErrorSet(rc, vsgPortText_);
    return ErrorSet(rc, msg::kHwControl);
}

int CRuvOr::RecordWatched(int rc) {
    if (rc == RUVOR_SUCCESS && channel_ != nullptr) rc = channel_->Failure();
    return Record(rc);
}

bool CRuvOr::PortCheck(int port, unsigned* channel, const char* text) {
    const int index = PortIndexGet(port);
    if (index < 0 || index >= kMaxPortChannels) {
        ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, text != nullptr ? text : portText_);
        return false;
    }
    *channel = static_cast<unsigned>(index);
    return true;
}

const char* CRuvOr::PositionRefusal(int position) const {
    return position >= 0 && position < 4 ? ports_->positionRefusal[position] : nullptr;
}

int CRuvOr::PortAndConnectionCheck(int port) {
    unsigned channel = 0;
    if (!PortCheck(port, &channel)) return errorCode;
    return ConnectionCheck();
}

bool CRuvOr::PortOpStart(int port, const void* out, unsigned* channel, const char* text) {
    if (!PortCheck(port, channel, text) || !Connected()) return false;
    if (out == nullptr) {
        Record(RUVOR_ERROR_NULL_POINTER);
        return false;
    }
    return true;
}

DuvedVsaPort* CRuvOr::VsaPort() const {
    return channel_ == nullptr ? nullptr : channel_->VsaPort();
}

DuvedVsgPort* CRuvOr::VsgPort() const {
    return channel_ == nullptr ? nullptr : channel_->VsgPort();
}

int CRuvOr::DisconnectCommon() {
    if (connected) {
        ModelSet(dizevizi::DRIVER_ID_NONE, "NONE");
        SerialSet("NONE");
        connected = 0;
    }
    return Success();
}

int CRuvOr::Connect(const char*, duvedHndl*) {
    if (!connected) {
        ModelSet(dizevizi::DRIVER_ID_NONE, "NONE");
        SerialSet("NONE");
        connected = 1;
    }
    return Success();
}

int CRuvOr::Disconnect() {
    return DisconnectCommon();
}

int CRuvOr::IsConnected() {
    return connected;
}

int CRuvOr::ModelGet(char* text, int textSize) {
    if (text == nullptr) return ErrorSet(RUVOR_ERROR_NULL_POINTER, msg::kModelBufferNull);
    if (textSize < RUVOR_MODEL_STRING_SIZE)
        return ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, msg::kModelStringSmall);
    if (!connected) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNotConnected);
    int id = 0;
    int rc = ModelInfoGet(&id, text, textSize);
    if (rc != RUVOR_SUCCESS) return ErrorSet(rc, msg::kHwControl);
    return Success();
}

int CRuvOr::FreqSet(int, double) {
    return ConnectionCheck();
}
int CRuvOr::FreqGet(int, double*) {
    return ConnectionCheck();
}
int CRuvOr::GainSet(int, double) {
    return ConnectionCheck();
}
int CRuvOr::GainGet(int, double*) {
    return ConnectionCheck();
}
int CRuvOr::GainErrorGet(int, double*) {
    return ConnectionCheck();
}
int CRuvOr::VsaAmplSet(int, double, double*) {
    return ConnectionCheck();
}
int CRuvOr::VsaAmplGet(int, double*) {
    return ConnectionCheck();
}
int CRuvOr::VsaAmplOffsetGet(int, double*) {
    return ConnectionCheck();
}

// The DAC period counter reads exactly "0" once the capture has ended.
int CRuvOr::VsaCaptureWait(unsigned pollMs, unsigned timeoutMs) {
    if (ConnectionCheck() != RUVOR_SUCCESS || channel_ == nullptr) return errorCode;
    if (channel_->tester == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    CommandChannel& channel = *channel_;
    return PollUntil(*this, pollMs, timeoutMs, msg::kCaptureTimeout, [&channel] {
        channel.SendCommand("L1_SAMPLING_DAC_PER_NO_DONE");
        const char* field = channel.NextReplyField();
        return field != nullptr && std::strcmp(field, "0") == 0;
    });
}

int CRuvOr::TriggerLevelMinGet(double*) {
    return Success();
}
int CRuvOr::TriggerCalFactorSet(double) {
    return Success();
}
int CRuvOr::TriggerCalFactorGet(double*) {
    return Success();
}
int CRuvOr::VsgAmplSet(int, double, double*) {
    return ConnectionCheck();
}
int CRuvOr::VsgAmplGet(int, double*) {
    return ConnectionCheck();
}
int CRuvOr::VsgAmplOffsetGet(int, double*) {
    return ConnectionCheck();
}

int CRuvOr::VsgTransmitWait(unsigned pollMs, unsigned timeoutMs) {
    if (ConnectionCheck() != RUVOR_SUCCESS || channel_ == nullptr) return errorCode;
    duvedHndl* tester = channel_->tester;
    if (tester == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    return PollUntil(*this, pollMs, timeoutMs, msg::kTransmitTimeout, [tester] {
        int status = 0;
        return tester->TxDone(&status);
    });
}

int CRuvOr::VsgWaveLoad(char*, const char*) {
    return ConnectionCheck();
}
int CRuvOr::VsgSegmentPlay(unsigned, int) {
    return ConnectionCheck();
}
int CRuvOr::VsgSegmentStop() {
    return ConnectionCheck();
}
int CRuvOr::SeqReset() {
    return ConnectionCheck();
}

int CRuvOr::SeqCreate(unsigned* seq, unsigned seqType) {
    if (seq != nullptr) *seq = 0;
    if (seqType >= RUVOR_SEQ_TYPE_LIMIT)
        return ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, msg::kSeqTypeInvalid);
    if (!connected) return ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNotConnected);
    if (seq != nullptr) *seq = 1;
    return Success();
}

int CRuvOr::SeqDelete(unsigned) {
    return ConnectionCheck();
}
int CRuvOr::SeqStepAddTx(unsigned, unsigned*, int, unsigned, unsigned, unsigned, unsigned, int,
                         unsigned, double, double) {
    return ConnectionCheck();
}
int CRuvOr::SeqStepAddTxMultiPort(unsigned, unsigned*, const unsigned*, unsigned, unsigned,
                                  unsigned, unsigned, int, unsigned, const double*, const double*) {
    return ConnectionCheck();
}
int CRuvOr::SeqStepAddRx(unsigned, unsigned*, int, unsigned, unsigned, unsigned, unsigned, unsigned,
                         int, unsigned, double, double) {
    return ConnectionCheck();
}
int CRuvOr::SeqStepAddRxMultiPort(unsigned, unsigned*, const unsigned*, unsigned, unsigned,
                                  unsigned, unsigned, unsigned, int, unsigned, const double*,
                                  const double*) {
    return ConnectionCheck();
}
int CRuvOr::SeqLoad(unsigned) {
    return ConnectionCheck();
}
int CRuvOr::SeqEnter(unsigned) {
    return ConnectionCheck();
}
int CRuvOr::SeqExit(unsigned) {
    return ConnectionCheck();
}

int CRuvOr::SeqEnteredGet(unsigned) {
    if (!connected) {
        ErrorSet(RUVOR_ERROR_NOT_CONNECTED, msg::kNotConnected);
        return 0;
    }
    Success();
    return 1;
}

int CRuvOr::SeqDualHeadTestPortSet(unsigned, int) {
    return ConnectionCheck();
}
int CRuvOr::SeqTriggerLevelSet(unsigned, int, double) {
    return ConnectionCheck();
}
int CRuvOr::SeqStart(unsigned) {
    return ConnectionCheck();
}
int CRuvOr::SeqStop(unsigned) {
    return ConnectionCheck();
}
int CRuvOr::SeqRunningGet(unsigned seq) {
    return CRuvOr::SeqEnteredGet(seq);
}
int CRuvOr::SeqStepCountGet(unsigned, unsigned*) {
    return ConnectionCheck();
}
int CRuvOr::SeqTotalCaptureTimeGet(unsigned, unsigned*) {
    return ConnectionCheck();
}
int CRuvOr::SeqStepGainOffsetGet(unsigned, unsigned, int, double*) {
    return ConnectionCheck();
}
int CRuvOr::ReservedOp(unsigned, unsigned, unsigned) {
    return ConnectionCheck();
}
int CRuvOr::SeqResultSentGet(unsigned, unsigned, unsigned*) {
    return ConnectionCheck();
}
int CRuvOr::SeqResultReceivedGet(unsigned, unsigned, unsigned*) {
    return ConnectionCheck();
}
int CRuvOr::SeqResultPowerGet(unsigned, unsigned, double*, double*) {
    return ConnectionCheck();
}
int CRuvOr::LogLevelSet(unsigned level) {
    if (channel_ != nullptr) channel_->logLevel = level;
    return Success();
}

int CRuvOr::SeqDataGet(unsigned, void* buffer, int bufferSize) {
    if (buffer == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (bufferSize < 10240) return RUVOR_ERROR_INVALID_ARGUMENT;
    return ConnectionCheck();
}

int CRuvOr::LoopbackEnable() {
    return ConnectionCheck();
}
int CRuvOr::TxMarkerModeSet(unsigned) {
    return ConnectionCheck();
}
int CRuvOr::SeqResultPortGet(unsigned, unsigned, int, unsigned*) {
    return ConnectionCheck();
}
int CRuvOr::PortIndexGet(int port) {
    return dizevizi::ChannelOf(*ports_, port);
}

int CRuvOr::SeqStepRegulatedGet(unsigned, unsigned, int* regulated) {
    if (regulated == nullptr) return RUVOR_ERROR_NULL_POINTER;
    *regulated = 1;
    return ConnectionCheck();
}

int CRuvOr::SeqSettingsMemoSet(int) {
    return RUVOR_SUCCESS;
}

int RuvOr_VersionGet(char* text, int textSize) {
    if (text == nullptr) return RUVOR_ERROR_NULL_POINTER;
    if (textSize < 256) return RUVOR_ERROR_INVALID_ARGUMENT;
    std::snprintf(text, static_cast<size_t>(textSize - 1), "%s : %s : %s\n", "ruvor", "0.0.7.2.3",
                  "Jun 18, 2010");
    return RUVOR_SUCCESS;
}

}  // namespace RuvOr
