// Result codes of the switch layer and the messages stored with them.
#pragma once

namespace RuvOr {

enum : int {
    RUVOR_SUCCESS = 0,
    RUVOR_NOT_SUPPORTED = 100,           // the operation is not supported by this model
    RUVOR_ERROR_STEP_TABLE_FULL = -1,    // no step was added, the sequence is full
    RUVOR_ERROR_INVALID_ARGUMENT = -100, // an argument is out of range, or a number of a
                                         // command is not finite (NaN, infinite): nothing sent
    RUVOR_ERROR_NULL_POINTER = -101,     // a buffer is null, or no tester handle
    RUVOR_ERROR_NOT_CONNECTED = -102,    // not connected, or connecting failed
    RUVOR_ERROR_NO_DRIVER = -103,        // no driver exists (flat functions)
    RUVOR_ERROR_CREATE_FAILED = -104,    // driver or sequence middleware could not be created
    // The instrument rejected a downloaded step table (checksum): the sequence
    // it would play is not the one built, so SeqLoad fails with this code.
    RUVOR_ERROR_DOWNLOAD_REJECTED = -104,
    RUVOR_ERROR_BUFFER_TOO_SMALL = -105, // caller's text buffer shorter than the stored text
    RUVOR_ERROR_VSG_PORT = -106,         // VSG port of the tester is neither LEFT nor RIGHT
    RUVOR_ERROR_TIMEOUT = -107,          // a wait operation timed out
    RUVOR_ERROR_STEP_TYPE = -109,        // the step does not fit the sequence type
    RUVOR_ERROR_SEQ_FREQUENCY = -110,    // sequence frequency missing or not set
    RUVOR_ERROR_STEP_LEVEL = -111,       // setting a step level failed
    RUVOR_ERROR_STEP_TRIGGER = -112,     // setting a step trigger level failed
    RUVOR_ERROR_MW_TABLE = -113,         // reading a middleware table failed
    RUVOR_ERROR_WAVE_LOAD = -114,        // loading the waveform (or command file) failed
    // The instrument refused a command or tester operation of the operation
    // (non-zero status), or answered a read-back with an empty, short or
    // malformed table. The operation still sent the rest of its commands, so
    // the wire carries what it carries when nothing fails; its effect on the
    // instrument is unknown and nothing it reports is a measurement.
    RUVOR_ERROR_INSTRUMENT = -115,
};

// The buffer size that kModelStringSmall tells the caller to use for the model text.
constexpr int RUVOR_MODEL_STRING_SIZE = 100;

// Port identifiers: tester port codes of the instrument ports.
enum : int {
    RUVOR_PORT_OFF = 1,
    RUVOR_PORT_1 = 2,
    RUVOR_PORT_2 = 3,
    RUVOR_PORT_3 = 6,
    RUVOR_PORT_4 = 7,
};
// Far above the index of a real port, so it cannot be mistaken for one; it must not be used to
// index an array.
constexpr int RUVOR_PORT_INVALID_INDEX = 9999;

// Sequence types of SeqCreate.
enum : unsigned {
    // The enum is based on unsigned, so its values compare with the seqType argument of SeqCreate
    // without a cast.
    RUVOR_SEQ_TX = 1,
    RUVOR_SEQ_RX = 2,
    // An upper bound and not a type; the value 3 has no name here.
    RUVOR_SEQ_TYPE_LIMIT = 4,
};

namespace msg {
constexpr const char* kNotConnected = "RUVOR_ERROR_NOT_CONNECTED";
constexpr const char* kHwControl = "HW Control Execution Error";
constexpr const char* kModelBufferNull = "Model buffer is NULL. Use a valid buffer.";
constexpr const char* kModelStringSmall = "Model String is too small. Use RUVOR_MODEL_STRING_SIZE.";
constexpr const char* kSeqTypeInvalid = "Sequence type is invalid. See RuvOrDefines.";
constexpr const char* kInvalidPortTwo = "Invalid port identifier. Must be RUVOR_PORT_1 or RUVOR_PORT_2.";
constexpr const char* kInvalidPortFour = "Invalid port identifier. Must be RUVOR_PORT_1/2/3/4.";
// The texts for ports 3 and 4 are separate per model because the allowed ports differ: port 1 on
// PB, ports 1 and 2 on ET.
constexpr const char* kPbPort3 = "Invalid port 3. Use only instrument port 1.";
constexpr const char* kPbPort4 = "Invalid port 4. Use only instrument port 1.";
constexpr const char* kEtPort3 = "Invalid port 3. Use only instrument ports 1 and 2.";
constexpr const char* kEtPort4 = "Invalid port 4. Use only instrument ports 1 and 2.";
// Concerns the tester handle given to Connect. A switch handle of 0 is answered with -103 and
// stores no text.
constexpr const char* kInvalidHandle = "Invalid hndl. Use a valid hxapi handle.";
// In BoxConnect a missing tester, model or serial number gives the same code,
// RUVOR_ERROR_NOT_CONNECTED; only the text tells them apart.
constexpr const char* kNoPbModel = "Did not find PB model type.";
constexpr const char* kNoEtModel = "Did not find ET model type.";
constexpr const char* kNoMimoModel = "Did not find MIMO model type.";
constexpr const char* kNoSerial = "Did not find SN.";
constexpr const char* kVsgPort =
    "VSG port setting is ivalid. Set to HXV_PORT_LEFT or HXV_PORT_RIGHT in duvedHndl.";
// Time-outs share the code -107, so the text has to tell a capture wait from a transmission wait.
constexpr const char* kCaptureTimeout = "Timeout reached while waiting for end of capture.";
constexpr const char* kTransmitTimeout = "Timeout reached while waiting for end of transmission.";
}  // namespace msg

}  // namespace RuvOr
