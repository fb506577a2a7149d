// Configuration of the simulated tester: one record says which switch
// hardware sits behind the tester, what the devices under test are like, how
// fast the instrument answers and which faults it shows. Presets give a
// working station in one line:
//
//   sim::SimulatedTester tester(sim::Bench::et());
//
//   sim::Bench bench = sim::Bench::mimo();
//   bench.dut[2].sensitivityOffsetDb = 1.5;       // port 3 is a weaker receiver
//   bench.faults.sequenceNeverFinishes = true;    // the sequencer hangs
//   sim::SimulatedTester tester(bench);
//
// Every field has a usable default; the presets only change what differs
// between the models.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The switch hardware behind the tester, numbered as the library's model
// types (HXEXT_MODEL_*).
enum class Model {
    None = 0,  // no switch: detection finds nothing
    PB = 1,    // PB switch, identified by the serial in the tester's version text
    ET = 2,    // ET switch: Z21 attenuator box (channels 0 and 3) and power detector
    Zelb = 3,  // Zelb multi-port adapter with its four-port attenuator box
    MIMO = 4,  // four-port attenuator box hardware ("HXMM" serial)
};

// What the Z21 calibration EEPROM holds.
enum class EepromContent {
    Version2,        // per-channel table with a calibration date
    Version1,        // the older table only
    Erased,          // all bytes 0xFF
    UnknownVersion,  // a version word of 3 and no table
};

// How replies are spoiled by the reply fault.
enum class ReplyFault {
    None,
    Empty,    // the reply text is empty (status unchanged)
    Garbled,  // the reply text is replaced by characters that are no number
    Half,     // the reply is cut to half its length (status unchanged); a number
              // cut so ("11" of "1152") still reads as one
    Long,     // the reply runs on with fill characters beyond any caller's
              // buffer, which it fills to the last byte without a terminator
};

// One waveform segment of the loaded multi-segment wave file: a packet of
// 1000 octets at one data rate.
struct WaveSegment {
    double rateMbps;        // data rate
    double airtimeUs;       // duration of one packet
    double gapUs;           // gap after each packet
    double sensitivityDbm;  // level of 10 % PER of the reference DUT at this rate
};

// One DUT port: its receiver relative to the segment table and its transmitter.
struct DutPort {
    double sensitivityOffsetDb = 0.0;  // added to the segment's sensitivity
    double waterfallDb = 2.0;          // level span from 90 % PER down to 1 % PER
    double txPowerDbm = 15.0;          // transmitter output power
    double txErrorDb = 0.0;            // fixed deviation of the transmitter from txPowerDbm
    // Output power at step k of a TX sequence, for a DUT told to step its
    // power; steps beyond the list (all of them when it is empty) transmit
    // at txPowerDbm. txErrorDb is added to every step.
    std::vector<double> txStepPowerDbm;
};

// Fault injection: each field turns on one misbehaviour of the instrument.
// Every field also has a text name (fault_names.h) for command lines and
// foreign callers. The tester reads the faults on every operation, so a test
// may change them between calls (SimulatedTester::faults()).
struct Faults {
    // Text and middleware commands whose text starts with this prefix fail
    // with a non-zero status and an error reply ("" = none).
    std::string failCommandPrefix;
    // Every step-table download is answered with a checksum failure.
    bool rejectDownload = false;
    // Started sequences and segment playback never end.
    bool sequenceNeverFinishes = false;
    // Replies of commands that start with replyFaultPrefix ("" = all) are
    // spoiled as replyFault says.
    ReplyFault replyFault = ReplyFault::None;
    std::string replyFaultPrefix;
    // The power detector of the box is missing from the detector list.
    bool missingDetector = false;
    // Tester operations refused with kStatusInjectedFault: any of "SetRx",
    // "SetTx", "SetTxRx", "Capture" (both forms), "ContCapture", "ZelbEnable",
    // "ZelbSetAttn".
    std::vector<std::string> refusedOperations;
    // Commands and operations still answered before the link to the
    // instrument drops (counted down by each one); 0 = the link is down and
    // everything fails with kStatusLinkLost; -1 = the link never drops.
    int linkCommandsLeft = -1;
    // The link drops at the first command or operation whose name starts
    // with this prefix (that one already fails); the prefix is then cleared
    // and linkCommandsLeft is 0 ("" = none).
    std::string linkDropsAtPrefix;
    // Text and middleware commands starting with slowReplyPrefix ("" = all)
    // answer this much later than their latency (0 = no delay).
    unsigned slowReplyMs = 0;
    std::string slowReplyPrefix;
    // Every capture (single, triggered and Zelb switch) holds NaN samples.
    bool nanCaptureSamples = false;
    // Text and middleware commands starting with this prefix are not carried
    // out but answer status 0 with an error text ("" = none).
    std::string errorTextPrefix;
    // While the generator is busy, every second TxDone reports it done.
    bool txDoneFlaps = false;
};

// The OFDM rates with 1000-octet packets: segment 0 = 6 Mb/s ... segment 7 = 54 Mb/s.
std::vector<WaveSegment> DefaultSegments();

struct Bench {
    Model model = Model::None;
    // Text returned by the tester's version query.
    std::string versionText = "duved 3.2.1 (sim)\nFirmware: 1.4.2\nSN: IQS00017\n";
    // Hardware serial answered by ZelbGetSerialNumber; "" = the query fails.
    std::string serial;
    // Serial of the attenuator box and power detector in the device lists
    // (normally the same as `serial`).
    std::string boxSerial;
    unsigned boxId = 5;       // device id of the box in "AB_DEV_SHOW_ALL"
    unsigned detectorId = 6;  // device id of the detector in "PD_DEV_SHOW_ALL"
    EepromContent eeprom = EepromContent::Version2;

    std::array<DutPort, 4> dut{};
    std::vector<WaveSegment> segments = DefaultSegments();

    // Scale of the box's deterministic per-channel gain error (0 = ideal box).
    double boxErrorScale = 1.0;
    // Deviation of the Zelb adapter's attenuation from the nominal, per port.
    std::array<double, 4> zelbAttnDeviationDb{{0.4, -0.3, 0.15, -0.5}};

    // Time every command and middleware command takes, ms.
    unsigned latencyMs = 1;
    // false: the platform's virtual clock is installed (runs in no time);
    // true: the real clock, for demonstrations.
    bool realTime = false;
    // Sample rate of the capture data.
    double captureSampleRateHz = 1e6;

    Faults faults;
    uint64_t seed = 1;

    // Level of 10 % PER of DUT port `port` (0..3) for wave segment `segment`.
    double SensitivityDbm(int port, unsigned segment) const;

    // The preset named "none", "pb", "et", "mimo" or "zelb" (any letter
    // case); false for another name.
    static bool Preset(const std::string& name, Bench& out);

    static Bench none();
    static Bench pb();
    static Bench et();
    static Bench mimo();
    static Bench zelb();
};

}  // namespace sim
