// Result codes of the switch layer and the messages stored with them.
#pragma once

#include "DIzevIzi.h"

namespace RuvOr {

// The codes and port identifiers are named once in the public header; the
// switch layer reaches them under its own namespace too.
using ::RUVOR_ERROR_BUFFER_TOO_SMALL;
using ::RUVOR_ERROR_CREATE_FAILED;
using ::RUVOR_ERROR_DOWNLOAD_REJECTED;
using ::RUVOR_ERROR_INSTRUMENT;
using ::RUVOR_ERROR_INVALID_ARGUMENT;
using ::RUVOR_ERROR_MW_TABLE;
using ::RUVOR_ERROR_NO_DRIVER;
using ::RUVOR_ERROR_NOT_CONNECTED;
using ::RUVOR_ERROR_NULL_POINTER;
using ::RUVOR_ERROR_SEQ_FREQUENCY;
using ::RUVOR_ERROR_STEP_LEVEL;
using ::RUVOR_ERROR_STEP_TABLE_FULL;
using ::RUVOR_ERROR_STEP_TRIGGER;
using ::RUVOR_ERROR_STEP_TYPE;
using ::RUVOR_ERROR_TIMEOUT;
using ::RUVOR_ERROR_VSG_PORT;
using ::RUVOR_ERROR_WAVE_LOAD;
using ::RUVOR_NOT_SUPPORTED;
using ::RUVOR_PORT_1;
using ::RUVOR_PORT_2;
using ::RUVOR_PORT_3;
using ::RUVOR_PORT_4;
using ::RUVOR_PORT_OFF;
using ::RUVOR_SUCCESS;

constexpr int RUVOR_MODEL_STRING_SIZE = 100;

constexpr int RUVOR_PORT_INVALID_INDEX = 9999;

// Sequence types of SeqCreate.
enum : unsigned {
    RUVOR_SEQ_TX = 1,
    RUVOR_SEQ_RX = 2,
    RUVOR_SEQ_TYPE_LIMIT = 4,
};

namespace msg {
constexpr const char* kNotConnected = "RUVOR_ERROR_NOT_CONNECTED";
constexpr const char* kHwControl = "HW Control Execution Error";
constexpr const char* kModelBufferNull = "Model buffer is NULL. Use a valid buffer.";
constexpr const char* kModelStringSmall = "Model String is too small. Use RUVOR_MODEL_STRING_SIZE.";
constexpr const char* kSeqTypeInvalid = "Sequence type is invalid. See RuvOrDefines.";
constexpr const char* kInvalidPortTwo =
    "Invalid port identifier. Must be RUVOR_PORT_1 or RUVOR_PORT_2.";
constexpr const char* kInvalidPortFour = "Invalid port identifier. Must be RUVOR_PORT_1/2/3/4.";
constexpr const char* kPbPort3 = "Invalid port 3. Use only instrument port 1.";
constexpr const char* kPbPort4 = "Invalid port 4. Use only instrument port 1.";
constexpr const char* kEtPort3 = "Invalid port 3. Use only instrument ports 1 and 2.";
constexpr const char* kEtPort4 = "Invalid port 4. Use only instrument ports 1 and 2.";
constexpr const char* kInvalidHandle = "Invalid hndl. Use a valid hxapi handle.";
constexpr const char* kNoPbModel = "Did not find PB model type.";
constexpr const char* kNoEtModel = "Did not find ET model type.";
constexpr const char* kNoMimoModel = "Did not find MIMO model type.";
constexpr const char* kNoSerial = "Did not find SN.";
constexpr const char* kVsgPort =
    "VSG port setting is ivalid. Set to HXV_PORT_LEFT or HXV_PORT_RIGHT in duvedHndl.";
constexpr const char* kCaptureTimeout = "Timeout reached while waiting for end of capture.";
constexpr const char* kTransmitTimeout = "Timeout reached while waiting for end of transmission.";
}  // namespace msg

}  // namespace RuvOr
