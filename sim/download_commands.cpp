// Step-table downloads ("MPS_DAT_*" for the PB, 128 records; "PD_MP_DATA_*"
// for the box models, 256 records), their apply commands and the read-back
// of the per-step results.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "command_families.h"
#include "firmware.h"
#include "rf_path.h"

namespace sim {

namespace {

constexpr size_t kPbRecords = 128;
constexpr size_t kZ21Records = 256;

using Family = DownloadState::Family;

// Any name without the PB prefix counts as Z21, which holds because the dispatcher sends just
// these two prefixes here.
Family FamilyOf(const std::string& name) {
    return name.compare(0, 8, "MPS_DAT_") == 0 ? Family::Pb : Family::Z21;
}

bool FamilyAvailable(const Firmware& fw, Family f) {
    return f == Family::Pb ? fw.IsPb() : fw.HasBox();
}

// Rounds to the nearest integer and saturates at both ends. The negated comparison also sends NaN
// to 0, and the upper test comes before the conversion so that lround gets a value that fits.
uint16_t Clamp16(double v) {
    if (!(v > 0.0)) return 0;
    return v > 65535.0 ? 65535 : static_cast<uint16_t>(std::lround(v));
}

// Per-step results of the last receive sequence.
std::vector<Record> Results(Firmware& fw, size_t records, Family family) {
    std::vector<Record> table(records);
    // Brings the receiver up to the present first, so that the counts include what has happened
    // since it was last advanced.
    fw.receiver.Advance(Firmware::NowMs());
    const std::vector<StepCounts>& counts = fw.receiver.counts();
    const std::vector<PlannedStep>& steps = fw.receiver.steps();
    for (size_t i = 0; i < std::min(records, counts.size()); ++i) {
        const StepCounts& c = counts[i];
        // Takes the first port with a level above -998. If there is none, -999 stays and both
        // encodings saturate: 999 / 0.0125 = 79920 and 999 * 100 = 99900 each become 65535.
        double portLevel = -999.0;
        for (double l : steps[i].portLevelDbm)
            if (l > -998.0) {
                portLevel = l;
                break;
            }
        double generator = steps[i].generatorLevelDbm;
        if (family == Family::Pb) {
            // Levels as positive losses below 0 dBm, in units of 0.0125 dB.
            table[i] = EncodePbResult({Clamp16(c.sent), Clamp16(c.received),
                                       Clamp16(-portLevel / 0.0125), Clamp16(-generator / 0.0125)});
        } else {
            EtResult r{};
            r.sent = Clamp16(c.sent);
            r.received = Clamp16(c.received);
            // Here the unit is 0.01 dB, so -50 dBm becomes 5000.
            r.level1 = Clamp16(-portLevel * 100.0);
            r.level2 = Clamp16(-generator * 100.0);
            for (unsigned ch = 0; ch < 4; ++ch) {
                int port = DutPortOfChannel(fw, ch);
                // A channel with no DUT port (negative result) keeps the 0 set by r{}.
                if (port >= 0) r.portValue[ch] = Clamp16(c.portReceived[static_cast<size_t>(port)]);
            }
            table[i] = EncodeEtResult(r);
        }
    }
    return table;
}

// Accepts one address part and no '='. The caller chooses the id to match: the detector's for the
// apply, the box's for the read-back.
int DeviceArgument(const Command& c, Reply& reply, unsigned expected) {
    uint32_t id = 0;
    if (c.address.size() != 1 || !AddressNumber(c, 0, id) || c.hasValue)
        return Fail(reply, kStatusMalformed, "expected :device");
    if (id != expected) return Fail(reply, kStatusNoDevice, "no such device");
    return kStatusOk;
}

// Copies the downloaded table into the target and clears pendingValid, so one download can be
// applied once; a second apply gets a wrong-state reply. The target keeps its table until a later
// apply replaces it.
int Apply(Firmware& fw, Reply& reply, std::vector<Record>& target) {
    if (!fw.downloads.pendingValid) return Fail(reply, kStatusWrongState, "no downloaded table");
    target = fw.downloads.pending;
    fw.downloads.pendingValid = false;
    return Answer(reply, "");
}

}  // namespace

// A table takes three steps in order: begin, the data text (HandleDownloadData), then an apply
// command. A family the model lacks is answered like a name that does not exist.
int HandleDownloadCommand(Firmware& fw, const Command& c, Reply& reply) {
    Family family = FamilyOf(c.name);
    if (!FamilyAvailable(fw, family)) return Fail(reply, kStatusUnknownCommand, "unknown command");
    DownloadState& d = fw.downloads;
    if (c.name == "MPS_DAT_DL_BEGIN" || c.name == "PD_MP_DATA_DL_BEGIN") {
        if (HasArguments(c)) return Fail(reply, kStatusMalformed, "no value expected");
        d.begun = family;
        // A new begin discards a table that was downloaded but not yet applied.
        d.pendingValid = false;
        return Answer(reply, "");
    }
    if (c.name == "MPS_DAT_VSG_SET" || c.name == "MPS_DAT_VSA_SET") {
        if (HasArguments(c)) return Fail(reply, kStatusMalformed, "no value expected");
        // The generator's table drives the receive sequence and the analyser's the transmit
        // sequence, as seen from the DUT.
        return c.name == "MPS_DAT_VSG_SET" ? Apply(fw, reply, d.pbReceive)
                                           : Apply(fw, reply, d.pbTransmit);
    }
    if (c.name == "PD_MP_DATA_SET") {
        if (int rc = DeviceArgument(c, reply, fw.bench.detectorId)) return rc;
        return Apply(fw, reply, d.z21);
    }
    if (c.name == "MPS_DAT_VSG_GET") {
        if (HasArguments(c)) return Fail(reply, kStatusMalformed, "no value expected");
        return Answer(reply, EncodeTable(Results(fw, kPbRecords, Family::Pb)));
    }
    if (c.name == "PD_MP_DATA_GET") {
        if (int rc = DeviceArgument(c, reply, fw.bench.boxId)) return rc;
        return Answer(reply, EncodeTable(Results(fw, kZ21Records, Family::Z21)));
    }
    return Fail(reply, kStatusUnknownCommand, "unknown download command");
}

// "<hex table><begin family>_DL_DONE=<checksum>": the checksum is the sum of
// the character codes of the hex text, modulo 256.
int HandleDownloadData(Firmware& fw, const std::string& text, Reply& reply) {
    size_t done = text.find("MPS_DAT_DL_DONE=");
    Family family = Family::Pb;
    size_t doneLength = std::strlen("MPS_DAT_DL_DONE=");
    if (done == std::string::npos) {
        done = text.find("PD_MP_DATA_DL_DONE=");
        family = Family::Z21;
        doneLength = std::strlen("PD_MP_DATA_DL_DONE=");
    }
    DownloadState& d = fw.downloads;
    if (done == std::string::npos || !FamilyAvailable(fw, family))
        return Fail(reply, kStatusUnknownCommand, "unknown command");
    if (d.begun != family) return Fail(reply, kStatusWrongState, "download not begun");
    // The begin is used up before the checks below, so after a malformed or mismatched download
    // the sender must begin again. A done command of the wrong family returns earlier and leaves
    // the begin in force.
    d.begun = Family::None;
    d.pendingValid = false;
    uint32_t checksum = 0;
    if (!ParseUnsigned(text.substr(done + doneLength), checksum) || checksum > 255)
        return Fail(reply, kStatusMalformed, "malformed checksum");
    std::string hex = text.substr(0, done);
    size_t records = family == Family::Pb ? kPbRecords : kZ21Records;
    std::vector<Record> table;
    if (!DecodeTable(hex, records, table))
        return Fail(reply, kStatusMalformed, "bad length or hex digit");
    unsigned sum = 0;
    // The characters are summed, not the bytes they encode: "FFFF" gives 4 * 70 = 280, and 280 &
    // 0xFF = 24.
    for (char ch : hex) sum += static_cast<unsigned char>(ch);
    // The injected fault is tested after decoding, so it shows as a checksum error just for a
    // table that is otherwise well formed.
    if ((sum & 0xFF) != checksum || fw.bench.faults.rejectDownload)
        return Fail(reply, kStatusChecksum, "checksum mismatch");
    d.pending = std::move(table);
    d.pendingValid = true;
    return Answer(reply, "0");
}

}  // namespace sim
