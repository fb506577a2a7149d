#include "recording_reader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace recording {

namespace {

// Must hold each name the recorder gives to Run or Write. A recording that uses a name absent here
// is refused as a whole, so a new operation needs its entry here too.
const char* const kOperations[] = {"GetVersion",
                                   "SetRx",
                                   "SetTx",
                                   "SetTxRx",
                                   "SetWave",
                                   "Capture",
                                   "ContCapture",
                                   "TxDone",
                                   "MiscReqParm",
                                   "MiscSendCmd",
                                   "MiscMwCmd",
                                   "ZelbEnable",
                                   "ZelbSetupSwitchCapture",
                                   "ZelbSetAttn",
                                   "ZelbGetSerialNumber",
                                   "ZelbPrintDebug"};

bool KnownOperation(const std::string& op) {
    for (const char* name : kOperations)
        if (op == name) return true;
    return false;
}

// Collects the first problem of a line as a message.
class LineCheck {
public:
    explicit LineCheck(int line) : line_(line) {}
    // Returns false in every case, so a reader can report and fail in one statement. Only the
    // first message is kept: once ReadSettings has named the analyser settings, the later "outside
    // is not settings" from ReadOperation changes nothing.
    bool Fail(const char* what) {
        if (message_.empty()) {
            char text[160];
            std::snprintf(text, sizeof text, "line %d: %s", line_, what);
            message_ = text;
        }
        return false;
    }
    const std::string& message() const { return message_; }

private:
    int line_;
    std::string message_;
};

// The "vsa" and "vsg" members of a header or a result, when there.
bool ReadSettings(const json& object, RecordedSettings& s, LineCheck& check) {
    auto vsa = object.find("vsa"), vsg = object.find("vsg");
    if (vsa != object.end()) {
        // The port pointer aims at the member beside the record only while ReadVsa runs. It has to
        // be null again before s is copied or moved, since a copied pointer would still lead into
        // the old RecordedSettings.
        s.vsa.vsaPort = &s.vsaPort;
        s.hasVsa = ReadVsa(*vsa, s.vsa);
        s.vsa.vsaPort = nullptr;  // the record is copied; the port stays beside
        if (!s.hasVsa) return check.Fail("the analyser settings are malformed");
        s.hasVsaPort = vsa->contains("port");
    }
    if (vsg != object.end()) {
        s.vsg.vsgPort = &s.vsgPort;
        s.hasVsg = ReadVsg(*vsg, s.vsg);
        s.vsg.vsgPort = nullptr;
        if (!s.hasVsg) return check.Fail("the generator settings are malformed");
        s.hasVsgPort = vsg->contains("port");
    }
    return true;
}

// Reads a table that the line mentions; present tells the replay to replace its table instead of
// going on with the previous one. Three forms pass: no data (rows and cols are kept, and the
// replay hands out a null pointer), data for zero cells, and data of exactly rows times cols
// values.
bool ReadTable(const json& value, RecordedTable& table, LineCheck& check) {
    table.present = true;
    if (!value.is_object()) return check.Fail("a table is not an object");
    auto rows = value.find("rows"), cols = value.find("cols"), data = value.find("data");
    if (rows == value.end() || cols == value.end() || !ReadNumber(*rows, table.rows) ||
        !ReadNumber(*cols, table.cols) || table.rows < 0 || table.cols < 0)
        return check.Fail("a table has no valid rows and cols");
    if (data == value.end() || data->is_null()) return true;
    if (!ReadDoubles(*data, table.data)) return check.Fail("a table's data is not base64 doubles");
    table.hasData = true;
    // Both factors are known to be non-negative here. The product needs 64 bits: 65536 rows by
    // 65536 cols give 4294967296 cells, which in 32 bits would wrap to 0 and match an empty array.
    const uint64_t cells = static_cast<uint64_t>(table.rows) * static_cast<uint64_t>(table.cols);
    if (cells > kMaxRecordedValues || cells != table.data.size())
        return check.Fail("a table's data do not match its rows and cols");
    return true;
}

// Null and absent differ. Null says the operation left no capture data, so the replay clears its
// pointer; a result without the member leaves the earlier capture in place.
bool ReadCapture(const json& value, RecordedCapture& capture, LineCheck& check) {
    capture.present = true;
    if (value.is_null()) return true;
    capture.hasData = true;
    if (!value.is_object()) return check.Fail("the capture is not an object");
    auto length = value.find("length"), real = value.find("real"), imag = value.find("imag");
    auto digest = value.find("digest");
    if (length == value.end() || real == value.end() || imag == value.end() ||
        digest == value.end() || !length->is_array() || !real->is_array() || !imag->is_array() ||
        length->size() != 4 || real->size() != 4 || imag->size() != 4 || !digest->is_string())
        return check.Fail("the capture needs length, real and imag of four analysers and a digest");
    // Each length must lie in 0 to 8388608, and both arrays must decode to exactly that many
    // values. The replay relies on this when it hands out a length beside pointers into the
    // arrays.
    for (int j = 0; j < 4; ++j) {
        if (!ReadNumber((*length)[j], capture.length[j]) || capture.length[j] < 0 ||
            static_cast<size_t>(capture.length[j]) > kMaxRecordedValues)
            return check.Fail("a capture length is out of range");
        if (!ReadDoubles((*real)[j], capture.real[j]) || !ReadDoubles((*imag)[j], capture.imag[j]))
            return check.Fail("capture samples are not base64 doubles");
        const size_t n = static_cast<size_t>(capture.length[j]);
        if (capture.real[j].size() != n || capture.imag[j].size() != n)
            return check.Fail("capture samples do not match their length");
    }
    // Computed over the decoded values of all four analysers, so it also catches an altered sample
    // that still decodes to the right count.
    if (SampleDigest(capture.real, capture.imag) != digest->get<std::string>())
        return check.Fail("the capture samples do not match their digest");
    return true;
}

// rc and ms are required, the rest is optional. Each optional member is marked as it is found, so
// the replay can tell a recorded status of 0 from no status.
bool ReadResult(const json& result, RecordedOperation& op, LineCheck& check) {
    if (!result.is_object()) return check.Fail("no result object");
    auto rc = result.find("rc"), ms = result.find("ms");
    if (rc == result.end() || !ReadNumber(*rc, op.rc)) return check.Fail("no whole-number rc");
    // The type test comes before get, which would turn -1 into a huge unsigned value. A duration
    // written as 5.0 is refused too; 86400000 passes and 86400001 does not.
    if (ms == result.end() || !ms->is_number_unsigned() || ms->get<uint64_t>() > kMaxOperationMs)
        return check.Fail("no duration ms of 0 to a day");
    op.ms = ms->get<uint64_t>();
    auto status = result.find("status");
    if (status != result.end()) {
        op.hasStatus = true;
        if (!ReadNumber(*status, op.status)) return check.Fail("status is not a whole number");
    }
    if (result.contains("reply") || result.contains("replyBytes")) {
        op.hasReply = true;
        if (!ReadReply(result, op.reply)) return check.Fail("the reply is malformed");
    }
    auto error = result.find("err");
    if (error != result.end()) {
        op.hasError = true;
        if (!ReadBytes(*error, op.error)) return check.Fail("err is not text");
    }
    if (!ReadSettings(result, op.settings, check)) return false;
    auto vsaTable = result.find("vsaTable"), vsgTable = result.find("vsgTable");
    if (vsaTable != result.end() && !ReadTable(*vsaTable, op.vsaTable, check)) return false;
    if (vsgTable != result.end() && !ReadTable(*vsgTable, op.vsgTable, check)) return false;
    auto capture = result.find("capture");
    if (capture != result.end() && !ReadCapture(*capture, op.capture, check)) return false;
    auto actual = result.find("actual");
    if (actual != result.end()) {
        op.hasActual = true;
        if (!actual->is_array() || actual->size() != 4)
            return check.Fail("actual is not four attenuations");
        for (size_t j = 0; j < 4; ++j)
            if (!ReadNumber((*actual)[j], op.actual[j]))
                return check.Fail("actual is not four attenuations");
    }
    return true;
}

// When a check fails after the first members are stored, op is left half filled and ParseRecording
// drops it.
bool ReadOperation(const json& line, int expectedNumber, RecordedOperation& op, LineCheck& check) {
    if (!line.is_object()) return check.Fail("not a JSON object");
    auto n = line.find("n"), name = line.find("op"), args = line.find("args");
    int number = 0;
    if (n == line.end() || !ReadNumber(*n, number) || number != expectedNumber)
        return check.Fail("operation number out of order (a line is missing or repeated)");
    if (name == line.end() || !name->is_string() || !KnownOperation(name->get<std::string>()))
        return check.Fail("no known operation name");
    if (args == line.end() || !args->is_object()) return check.Fail("no args object");
    auto result = line.find("result");
    if (result == line.end()) return check.Fail("no result");
    op.op = name->get<std::string>();
    op.args = *args;
    auto outside = line.find("outside");
    // Without the object test a number or a text would pass as settings with nothing in them,
    // because find on such a value finds nothing.
    if (outside != line.end() &&
        (!outside->is_object() || !ReadSettings(*outside, op.outside, check)))
        return check.Fail("outside is not settings");
    return ReadResult(*result, op, check);
}

bool ReadHeader(const std::string& text, RecordedSettings& start, std::string& error) {
    json header = json::parse(text, nullptr, false);
    if (header.is_discarded() || !header.is_object()) {
        error = "line 1: not a recording header (the file is no recording or is corrupt)";
        return false;
    }
    auto format = header.find("format"), schema = header.find("schema");
    if (format == header.end() || *format != kFormatName) {
        error = "line 1: the header does not name the format \"dizevizi-recording\"";
        return false;
    }
    int version = 0;
    if (schema == header.end() || !ReadNumber(*schema, version) || version != kSchemaVersion) {
        // The value found is cut to 40 characters, so an odd header cannot push the expected
        // version out of the 160 of the message.
        char message[160];
        std::snprintf(message, sizeof message,
                      "line 1: schema version %s, this program reads version %d",
                      schema == header.end() ? "missing" : schema->dump().substr(0, 40).c_str(),
                      kSchemaVersion);
        error = message;
        return false;
    }
    LineCheck check(1);
    if (!ReadSettings(header, start, check)) {
        error = check.message();
        return false;
    }
    return true;
}

// Takes a recording one line at a time (each without its newline), checks
// it against the limits and decodes it.
class RecordingBuilder {
public:
    explicit RecordingBuilder(const ReadLimits& limits) : limits_(limits) {}

    // False with the message once a line is refused.
    bool Line(const char* text, size_t length, std::string& error) {
        ++lineNumber_;
        if (!Counted(length + 1, error)) return false;
        try {
            return Decode(text, length, error);
        } catch (const std::exception&) {
            // Out of memory, or a value nlohmann refuses to convert.
            char message[120];
            std::snprintf(message, sizeof message, "line %d: cannot be read", lineNumber_);
            error = message;
            return false;
        }
    }

    // A line longer than the limit, refused before it is held whole.
    bool LineTooLong(std::string& error) const {
        char message[160];
        std::snprintf(message, sizeof message,
                      "line %d: longer than the limit of %llu bytes a line (%llu MiB)",
                      lineNumber_ + 1, static_cast<unsigned long long>(limits_.lineBytes),
                      static_cast<unsigned long long>(limits_.lineBytes >> 20));
        error = message;
        return false;
    }

    // Counts bytes read; false once the file passes its limit.
    bool Counted(uint64_t bytes, std::string& error) {
        total_ += bytes;
        if (total_ <= limits_.fileBytes) return true;
        return FileTooLarge(error);
    }

    bool FileTooLarge(std::string& error) const {
        char message[160];
        std::snprintf(message, sizeof message,
                      "larger than the limit of %llu bytes a recording (%llu MiB)",
                      static_cast<unsigned long long>(limits_.fileBytes),
                      static_cast<unsigned long long>(limits_.fileBytes >> 20));
        error = message;
        return false;
    }

    // The end of the text; `cut` holds the bytes after the last newline.
    bool Finish(size_t cut, Recording& recording, std::string& error) {
        if (lineNumber_ == 0 && cut == 0) {
            error = "the recording is empty";
            return false;
        }
        // Every line, the last one too, ends with a newline: a line without
        // one was cut while it was written.
        if (cut != 0) {
            char message[120];
            std::snprintf(message, sizeof message, "line %d: cut (no end of line)",
                          lineNumber_ + 1);
            error = message;
            return false;
        }
        recording = std::move(read_);
        return true;
    }

    size_t lineLimit() const { return limits_.lineBytes; }

private:
    bool Decode(const char* text, size_t length, std::string& error) {
        if (lineNumber_ == 1) return ReadHeader(std::string(text, length), read_.start, error);
        LineCheck check(lineNumber_);
        json parsed = json::parse(text, text + length, nullptr, false);
        if (parsed.is_discarded()) {
            check.Fail("not JSON (the line is cut or corrupt)");
            error = check.message();
            return false;
        }
        RecordedOperation op;
        op.line = lineNumber_;
        if (!ReadOperation(parsed, lineNumber_ - 1, op, check)) {
            error = check.message();
            return false;
        }
        read_.operations.push_back(std::move(op));
        return true;
    }

    ReadLimits limits_;
    Recording read_;
    int lineNumber_ = 0;
    uint64_t total_ = 0;
};

// Reads `file` in blocks, handing each complete line to the builder.
bool ReadLines(std::FILE* file, RecordingBuilder& builder, Recording& recording,
               std::string& error) {
    std::vector<char> block(size_t{1} << 16);
    std::string line;
    for (;;) {
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got == 0) break;
        size_t start = 0;
        while (start < got) {
            const char* end =
                static_cast<const char*>(std::memchr(block.data() + start, '\n', got - start));
            const size_t piece =
                (end != nullptr ? static_cast<size_t>(end - block.data()) : got) - start;
            if (line.size() + piece > builder.lineLimit()) return builder.LineTooLong(error);
            if (end == nullptr) {
                line.append(block.data() + start, piece);
                break;
            }
            bool ok;
            if (line.empty()) {
                ok = builder.Line(block.data() + start, piece, error);
            } else {
                line.append(block.data() + start, piece);
                ok = builder.Line(line.data(), line.size(), error);
                line.clear();
            }
            if (!ok) return false;
            start += piece + 1;
        }
    }
    if (std::ferror(file)) {
        error = "cannot be read";
        return false;
    }
    if (!line.empty() && !builder.Counted(line.size(), error)) return false;
    return builder.Finish(line.size(), recording, error);
}

}  // namespace

bool ParseRecording(const std::string& text, Recording& recording, std::string& error,
                    const ReadLimits& limits) {
    recording = Recording();
    error.clear();
    RecordingBuilder builder(limits);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const size_t length = (end == std::string::npos ? text.size() : end) - start;
        if (length > limits.lineBytes) return builder.LineTooLong(error);
        if (end == std::string::npos) {
            if (!builder.Counted(length, error)) return false;
            return builder.Finish(length, recording, error);
        }
        if (!builder.Line(text.data() + start, length, error)) return false;
        start = end + 1;
    }
    return builder.Finish(0, recording, error);
}

bool ReadRecordingFile(const std::string& path, Recording& recording, std::string& error,
                       const ReadLimits& limits) {
    recording = Recording();
    error.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot be opened";
        return false;
    }
    RecordingBuilder builder(limits);
    // A file that says its size is refused before any of it is read.
    std::error_code why;
    const std::filesystem::path name(path);
    bool ok = true;
    if (std::filesystem::is_regular_file(name, why)) {
        const uintmax_t size = std::filesystem::file_size(name, why);
        if (!why && size > limits.fileBytes) ok = builder.FileTooLarge(error);
    }
    if (ok) ok = ReadLines(file, builder, recording, error);
    std::fclose(file);
    if (!ok) error = path + ": " + error;
    return ok;
}

}  // namespace recording
