// The recording file of a tester conversation: JSON lines, one operation a
// line, behind a header line that names the format and its schema version
// and holds the handle's settings records when recording began.
//
//   {"format":"dizevizi-recording","schema":1,"vsa":{...},"vsg":{...}}
//   {"n":1,"op":"MiscReqParm","args":{"cmd":"AB_DEV_SHOW_ALL","size":256,"mode":1},
//    "result":{"rc":0,"ms":1,"reply":"5,HXEX1234","end":true}}
//
// "args" is what the library asked for (for SetRx/SetTx/SetTxRx the settings
// the operation applied); "result" is what the tester answered and what the
// operation changed in the handle. The encoders here are shared by the
// recorder, which writes them, and the replayer, which compares what it is
// asked with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "duved.h"

namespace recording {

using nlohmann::json;

constexpr const char* kFormatName = "dizevizi-recording";
constexpr int kSchemaVersion = 1;

// Status every replayed operation answers from the first divergence on: the
// library asked for something the recording does not have next. Operations
// that answer true/false (TxDone, ZelbEnable, ZelbSetupSwitchCapture,
// ZelbGetSerialNumber) answer their failure value instead.
constexpr int kReplayDiverged = -9100;

// A number field: ints must be whole and in range; a double may be null
// (what JSON writes for NaN and infinity).
bool ReadNumber(const json& value, int& out);
bool ReadNumber(const json& value, double& out);

// Bytes as a JSON string when they are printable text, else as
// {"base64": "..."}.
json BytesJson(const std::string& bytes);
bool ReadBytes(const json& value, std::string& bytes);

// Doubles as base64 of their little-endian IEEE bytes: exact, NaN included.
json DoublesJson(const double* values, size_t count);
bool ReadDoubles(const json& value, std::vector<double>& values);

std::string Base64Encode(const std::string& bytes);
bool Base64Decode(const std::string& text, std::string& bytes);

// FNV-1a over the samples of the four analysers, as 16 hex digits.
std::string SampleDigest(const std::vector<double> real[4], const std::vector<double> imag[4]);

json VsaJson(const DuvedVsaSettings& vsa);
json VsgJson(const DuvedVsgSettings& vsg);
// Reads settings written by VsaJson / VsgJson into the records (the port
// record through the settings' port pointer, when there is one).
bool ReadVsa(const json& value, DuvedVsaSettings& vsa);
bool ReadVsg(const json& value, DuvedVsgSettings& vsg);

// Settings two handles were given apart since both held `seen` (JSON of
// VsaJson / VsgJson): each field as the handle that changed it has it, ours
// where both did.
json MergeSettings(const json& seen, const json& ours, const json& theirs);

// Copies settings between handles field by field: each handle keeps its own
// port record.
void CopyVsa(const DuvedVsaSettings* from, DuvedVsaSettings* to);
void CopyVsg(const DuvedVsgSettings* from, DuvedVsgSettings* to);

// The arguments of operations, built alike by the recorder and the replayer:
// a text argument (null for none); the settings a SetRx (analyser), SetTx
// (generator) or SetTxRx (both) applies; ZelbSetAttn's.
json TextJson(const char* text);
json AppliedSettings(const duvedHndl& handle, bool analyser, bool generator);
json ZelbAttnArgs(double attenuationDb, double freqHz, const double* actualDb);

// The request of a ZelbSetupSwitchCapture: the record and its port list (up
// to the -1 that ends it, at most 64 entries); null for no record.
json ZelbTestJson(const ZELB_TX_TEST* test);

// The bytes of a reply buffer the tester wrote, given the buffer before and
// after the call: everything up to the last byte that changed. Writing these
// bytes back reproduces the buffer exactly.
std::string WrittenBytes(const std::string& before, const char* after, size_t size);
// Result fields of a written reply: {"reply": text, "end": true when a
// terminator follows} for text, {"replyBytes": base64} otherwise.
void AddReply(json& result, const std::string& written);
bool ReadReply(const json& result, std::string& written);

}  // namespace recording
