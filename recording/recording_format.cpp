/*
 * Converts settings, call arguments, reply bytes and sample arrays to JSON, and reads recorded
 * values back with checks. Settings travel field by field; byte strings stay text while they are
 * printable and become base64 otherwise; bulk doubles go as base64 of their raw bytes. The readers
 * return false for a missing or mistyped field, so a caller must test the result before using the
 * output. No function keeps state between calls, and settings reach a handle's port record only
 * through the pointer it already holds.
 */
#include "recording_format.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

namespace recording {

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes above 0x7E count as unprintable because a JSON string must be valid UTF-8, which arbitrary
// instrument bytes need not be. A NUL is unprintable as well.
bool Printable(const std::string& bytes) {
    for (unsigned char c : bytes)
        if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

int Base64Value(char c) {
    // strchr also finds the terminating NUL, which would give the value 64, so '\0' is excluded
    // first. '=' is not in the alphabet and yields -1; the decoder handles padding itself.
    const char* p = c != '\0' ? std::strchr(kBase64Alphabet, c) : nullptr;
    return p != nullptr ? static_cast<int>(p - kBase64Alphabet) : -1;
}

// Reads a number field into `out`; false when it is missing or not a number.
template <typename T>
bool Number(const json& object, const char* key, T& out) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    return ReadNumber(*it, out);
}

}  // namespace

bool ReadNumber(const json& value, int& out) {
    // The unsigned case comes first because is_number_integer is true for unsigned values too.
    // Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check. A number
    // stored as floating point, such as 3.0, is refused.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    } else if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
    } else {
        return false;
    }
    out = value.get<int>();
    return true;
}

// null stands for a value JSON has no number for (NaN, infinity).
bool ReadNumber(const json& value, double& out) {
    if (value.is_null()) {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (!value.is_number()) return false;
    out = value.get<double>();
    return true;
}

std::string Base64Encode(const std::string& bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kBase64Alphabet[(v >> s) & 63]);
    }
    // One or two bytes are left over; the missing ones count as zero bits and '=' marks their
    // places. The single byte 65 gives the 6-bit values 16 and 16, so the text is "QQ==".
    if (i < bytes.size()) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kBase64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Accepts padded base64 without line breaks or spaces. On failure `bytes` may hold the groups
// decoded so far, so it is meaningful only when the result is true.
bool Base64Decode(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        for (int k = 0; k < 4; ++k) v[k] = Base64Value(text[i + k]);
        if (v[0] < 0 || v[1] < 0) return false;
        // Padding is recognised only in the last group. An '=' elsewhere keeps its value of -1 and
        // fails the check below, as does "=" in third place followed by a letter.
        const bool pad2 = last && text[i + 2] == '=' && text[i + 3] == '=';
        const bool pad1 = last && !pad2 && text[i + 3] == '=';
        if ((v[2] < 0 && !pad2) || (v[3] < 0 && !pad1 && !pad2)) return false;
        uint32_t word = static_cast<uint32_t>(v[0]) << 18 | static_cast<uint32_t>(v[1]) << 12;
        if (!pad2) word |= static_cast<uint32_t>(v[2]) << 6;
        if (!pad1 && !pad2) word |= static_cast<uint32_t>(v[3]);
        bytes.push_back(static_cast<char>(word >> 16));
        if (!pad2) bytes.push_back(static_cast<char>((word >> 8) & 0xFF));
        if (!pad1 && !pad2) bytes.push_back(static_cast<char>(word & 0xFF));
    }
    return true;
}

json BytesJson(const std::string& bytes) {
    if (Printable(bytes)) return bytes;
    // The object form keeps encoded bytes distinct from printable text that happens to look like
    // base64.
    return json{{"base64", Base64Encode(bytes)}};
}

bool ReadBytes(const json& value, std::string& bytes) {
    if (value.is_string()) {
        bytes = value.get<std::string>();
        return true;
    }
    // Exactly one key is allowed, so an object with extra fields is refused rather than partly
    // read.
    if (!value.is_object() || value.size() != 1) return false;
    auto it = value.find("base64");
    return it != value.end() && it->is_string() && Base64Decode(it->get<std::string>(), bytes);
}

// The hosts we build for are little-endian, so the bytes of a double are its
// little-endian IEEE form.
json DoublesJson(const double* values, size_t count) {
    std::string bytes(count * sizeof(double), '\0');
    if (count > 0) std::memcpy(&bytes[0], values, bytes.size());
    return Base64Encode(bytes);
}

bool ReadDoubles(const json& value, std::vector<double>& values) {
    std::string bytes;
    if (!value.is_string() || !Base64Decode(value.get<std::string>(), bytes) ||
        bytes.size() % sizeof(double) != 0)
        return false;
    values.resize(bytes.size() / sizeof(double));
    // Copying avoids reading doubles straight from the string's storage, which need not be aligned
    // for them. An empty string is valid and gives no values.
    if (!bytes.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
    return true;
}

std::string SampleDigest(const std::vector<double> real[4], const std::vector<double> imag[4]) {
    uint64_t h = 14695981039346656037ull;
    // Hashes the bytes of the doubles, not their numeric values, so 0.0 and -0.0 give different
    // digests.
    auto add = [&h](const std::vector<double>& v) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(v.data());
        for (size_t i = 0; i < v.size() * sizeof(double); ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // The order is part of the digest: real then imag of one analyser before the next. Changing it
    // would make digests computed earlier stop matching.
    for (int j = 0; j < 4; ++j) {
        add(real[j]);
        add(imag[j]);
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

json VsaJson(const DuvedVsaSettings& vsa) {
    json j = {{"rfFreqHz", vsa.rfFreqHz},
              {"freqShiftHz", vsa.freqShiftHz},
              {"samplingTimeSec", vsa.samplingTimeSec},
              {"singleCaptureParam", vsa.singleCaptureParam},
              {"triggerType", vsa.triggerType},
              {"triggerLevelDb", vsa.triggerLevelDb},
              {"triggerDelaySec", vsa.triggerDelaySec},
              {"vsaMode", vsa.vsaMode}};
    // Without a port record the "port" key is left out altogether, which ReadVsa accepts.
    if (const DuvedVsaPort* p = vsa.vsaPort)
        j["port"] = {{"enabled", p->enabled},
                     {"port", p->port},
                     {"rfAmplDb", p->rfAmplDb},
                     {"auxAmplDb", p->auxAmplDb},
                     {"auxGainDb", p->auxGainDb}};
    return j;
}

json VsgJson(const DuvedVsgSettings& vsg) {
    json j = {{"rfFreqHz", vsg.rfFreqHz}, {"vsgMode", vsg.vsgMode}, {"waveLoaded", vsg.waveLoaded}};
    if (const DuvedVsgPort* p = vsg.vsgPort)
        j["port"] = {{"enabled", p->enabled}, {"port", p->port}, {"rfGainDb", p->rfGainDb}};
    return j;
}

bool ReadVsa(const json& value, DuvedVsaSettings& vsa) {
    if (!value.is_object()) return false;
    // Fields are read into a copy, so a failure leaves the caller's record as it was. The copy
    // also carries over the caller's port pointer, which the JSON does not contain.
    DuvedVsaSettings s = vsa;
    if (!Number(value, "rfFreqHz", s.rfFreqHz) || !Number(value, "freqShiftHz", s.freqShiftHz) ||
        !Number(value, "samplingTimeSec", s.samplingTimeSec) ||
        !Number(value, "singleCaptureParam", s.singleCaptureParam) ||
        !Number(value, "triggerType", s.triggerType) ||
        !Number(value, "triggerLevelDb", s.triggerLevelDb) ||
        !Number(value, "triggerDelaySec", s.triggerDelaySec) ||
        !Number(value, "vsaMode", s.vsaMode))
        return false;
    auto port = value.find("port");
    if (port != value.end()) {
        DuvedVsaPort p;
        if (!port->is_object() || !Number(*port, "enabled", p.enabled) ||
            !Number(*port, "port", p.port) || !Number(*port, "rfAmplDb", p.rfAmplDb) ||
            !Number(*port, "auxAmplDb", p.auxAmplDb) || !Number(*port, "auxGainDb", p.auxGainDb))
            return false;
        // Reached only when every field has been read, so the port record is not changed by a
        // refused input. With a null pointer the port fields are still checked, then dropped.
        if (s.vsaPort != nullptr) *s.vsaPort = p;
    }
    vsa = s;
    return true;
}

bool ReadVsg(const json& value, DuvedVsgSettings& vsg) {
    if (!value.is_object()) return false;
    // Works on a copy for the same reason as ReadVsa: either the settings and the port record are
    // both taken over, or neither is.
    DuvedVsgSettings s = vsg;
    if (!Number(value, "rfFreqHz", s.rfFreqHz) || !Number(value, "vsgMode", s.vsgMode) ||
        !Number(value, "waveLoaded", s.waveLoaded))
        return false;
    auto port = value.find("port");
    if (port != value.end()) {
        DuvedVsgPort p;
        if (!port->is_object() || !Number(*port, "enabled", p.enabled) ||
            !Number(*port, "port", p.port) || !Number(*port, "rfGainDb", p.rfGainDb))
            return false;
        if (s.vsgPort != nullptr) *s.vsgPort = p;
    }
    vsg = s;
    return true;
}

// Three-way merge by field. If `seen` has rfFreqHz 2412e6 and vsaMode 0, ours has 2437e6 and 0,
// and theirs has 2412e6 and 1, the result is 2437e6 and 1.
json MergeSettings(const json& seen, const json& ours, const json& theirs) {
    if (!ours.is_object() || !theirs.is_object() || !seen.is_object()) return ours;
    json merged = ours;
    for (auto& [key, value] : ours.items()) {
        auto was = seen.find(key), other = theirs.find(key);
        // A field missing from `seen` or `theirs` stays as ours. Fields that only `theirs` has are
        // not added, since the loop walks our keys.
        if (was == seen.end() || other == theirs.end()) continue;
        // Nested objects such as "port" are merged field by field; compared whole, one changed
        // field of ours would discard their changes to the others.
        if (value.is_object())
            merged[key] = MergeSettings(*was, value, *other);
        else if (value == *was)
            merged[key] = *other;
    }
    return merged;
}

void CopyVsa(const DuvedVsaSettings* from, DuvedVsaSettings* to) {
    if (from == nullptr || to == nullptr) return;
    // The struct assignment also overwrites the port pointer. Without saving and restoring it,
    // both handles would point at one port record, owned by the source handle.
    DuvedVsaPort* port = to->vsaPort;
    *to = *from;
    to->vsaPort = port;
    if (from->vsaPort != nullptr && port != nullptr) *port = *from->vsaPort;
}

void CopyVsg(const DuvedVsgSettings* from, DuvedVsgSettings* to) {
    if (from == nullptr || to == nullptr) return;
    // The target's pointer is kept as in CopyVsa; the port contents are copied only when both
    // sides have a record.
    DuvedVsgPort* port = to->vsgPort;
    *to = *from;
    to->vsgPort = port;
    if (from->vsgPort != nullptr && port != nullptr) *port = *from->vsgPort;
}

json TextJson(const char* text) {
    // JSON null keeps a missing text distinct from an empty one, which becomes "".
    if (text == nullptr) return nullptr;
    return BytesJson(text);
}

json AppliedSettings(const duvedHndl& handle, bool analyser, bool generator) {
    json args = json::object();
    // A part that is not asked for, or whose settings pointer is null, has no key; with neither
    // part the result is an empty object.
    if (analyser && handle.vsaSettings != nullptr) args["vsa"] = VsaJson(*handle.vsaSettings);
    if (generator && handle.vsgSettings != nullptr) args["vsg"] = VsgJson(*handle.vsgSettings);
    return args;
}

json ZelbAttnArgs(double attenuationDb, double freqHz, const double* actualDb) {
    // actualDb is an output, so only whether the caller supplied it belongs to the request; its
    // contents before the call are not recorded.
    return {{"attenuationDb", attenuationDb}, {"freqHz", freqHz}, {"out", actualDb != nullptr}};
}

json ZelbTestJson(const ZELB_TX_TEST* test) {
    if (test == nullptr) return nullptr;
    json ports = json::array();
    // The limit of 64 bounds the read when no -1 turns up. A list that starts with -1 gives an
    // empty array, while a null list gives null.
    if (test->portList != nullptr)
        for (size_t i = 0; i < 64 && test->portList[i] != -1; ++i)
            ports.push_back(test->portList[i]);
    return {{"rfFreqHz", test->rfFreqHz},
            {"captureTimeUs", test->captureTimeUs},
            {"rfAmplDb", test->rfAmplDb},
            {"mode", test->mode},
            {"testParam", test->testParam},
            {"reserved", test->reserved},
            {"ports", test->portList != nullptr ? ports : json(nullptr)}};
}

// With "xxxx" before and "5x", a NUL and "x" after, bytes 0 and 2 differ, so three bytes are
// returned, including the unchanged one between them. A written byte equal to the old one at the
// end is not detected, but restoring the buffer does not need it.
std::string WrittenBytes(const std::string& before, const char* after, size_t size) {
    size_t end = 0;
    for (size_t i = 0; i < size && i < before.size(); ++i)
        if (before[i] != after[i]) end = i + 1;
    return std::string(after, end);
}

void AddReply(json& result, const std::string& written) {
    const size_t nul = written.find('\0');
    // Text may hold a NUL only as its last byte. "OK" plus NUL gives reply "OK" with end true,
    // "OK" alone gives end false, and "A", NUL, "B" goes to replyBytes so that nothing after the
    // NUL is lost.
    const bool text = nul == std::string::npos || nul + 1 == written.size();
    const std::string body = written.substr(0, nul);
    if (text && BytesJson(body).is_string()) {
        result["reply"] = body;
        result["end"] = nul != std::string::npos;
    } else {
        // Encodes all written bytes, including any terminator, so this form needs no "end" field.
        result["replyBytes"] = Base64Encode(written);
    }
}

bool ReadReply(const json& result, std::string& written) {
    auto text = result.find("reply");
    auto raw = result.find("replyBytes");
    // Exactly one of the two forms must be present; a result with both or neither is refused.
    if (text != result.end() && raw == result.end()) {
        auto end = result.find("end");
        if (!text->is_string() || end == result.end() || !end->is_boolean()) return false;
        written = text->get<std::string>();
        // AddReply keeps the terminator out of the text and states it in "end", so a NUL inside
        // the string cannot come from it.
        if (written.find('\0') != std::string::npos) return false;
        if (end->get<bool>()) written.push_back('\0');
        return true;
    }
    if (raw != result.end() && text == result.end())
        return raw->is_string() && Base64Decode(raw->get<std::string>(), written);
    return false;
}

}  // namespace recording
