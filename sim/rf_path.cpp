/*
 * Computes the signal levels between tester and DUTs from the applied settings, downloaded step
 * tables and box gains, and packs them into PlannedStep lists for a Sequencer. Both plans read the
 * firmware state without changing it, decode the table with the PB or the Z21 decoder, and add
 * gains in dB. Receive steps end in answer chances taken from the DUT's packet error rate,
 * transmit steps in the power at the analyser. Steps that send or capture nothing stay in the
 * list, so a plan index equals the table row.
 */
#include "rf_path.h"

#include <cmath>

#include "firmware.h"

namespace sim {

namespace {

// Converts a 12-bit reading to volts on a 3.3 V scale: 2048 counts are 1.65 V.
constexpr double kDetectorVoltsPerCount = 3.3 / 4096.0;

// Only tester ports 2 and 3 count as RF outputs; enabling another port value still leaves the
// generator off here.
bool GeneratorOn(const Firmware& fw) {
    const DuvedVsgPort& p = fw.applied.vsgPort;
    return p.enabled != 0 && (p.port == 2 || p.port == 3);
}

bool AnalyserOn(const Firmware& fw) {
    const DuvedVsaPort& p = fw.applied.vsaPort;
    return p.enabled != 0 && (p.port == 2 || p.port == 3);
}

// Powers add in milliwatts, not in dB: -10 dBm plus -10 dBm is about -7 dBm.
double SumDbm(double aDbm, double bDbm) {
    return 10.0 * std::log10(std::pow(10.0, aDbm / 10.0) + std::pow(10.0, bDbm / 10.0));
}

// Packets of a step on wave segment `segment`.
void PlanPackets(const Firmware& fw, PlannedStep& s, uint32_t packets, bool enable,
                 unsigned segment) {
    // Returning early leaves zero packets of zero length. The bounds check is needed because the
    // segment number comes from the downloaded record.
    if (!enable || segment >= fw.bench.segments.size()) return;
    const WaveSegment& w = fw.bench.segments[segment];
    s.packets = packets;
    s.packetUs = w.airtimeUs + w.gapUs;
}

void PlanAnswers(const Firmware& fw, PlannedStep& s, unsigned segment) {
    for (size_t p = 0; p < 4; ++p) {
        // Ports still at the -999 default take no part and keep their negative answer chance.
        if (s.portLevelDbm[p] <= -998.0) continue;
        // With the generator off, a port still takes part but loses every packet: error rate 1
        // gives chance 0, not the negative "absent" mark.
        double per = GeneratorOn(fw)
                         ? fw.dut.PacketErrorRate(static_cast<int>(p), segment, s.portLevelDbm[p])
                         : 1.0;
        s.answerChance[p] = 1.0 - per;
    }
}

// The power detector of channel `ch` triggers when its reading of the burst
// falls to the threshold on its DAC (the reading falls as the power rises).
bool BurstTriggers(const Firmware& fw, unsigned ch, double burstDbm) {
    int freq = static_cast<int>(fw.box.channel(ch).freqMHz);
    double volts = DetectorModel::Reading(ch, freq, burstDbm) * kDetectorVoltsPerCount;
    // A reading of 1000 is about 0.81 V, so a DAC at 0.9 V triggers and one at 0.7 V does not.
    return volts <= fw.detectorDacVolts[ch];
}

// Records up to the first empty one.
std::vector<Record> InUse(const std::vector<Record>& table) {
    std::vector<Record> used;
    for (const Record& r : table) {
        if (IsZero(r)) break;
        used.push_back(r);
    }
    return used;
}

}  // namespace

int DutPortOfChannel(const Firmware& fw, unsigned ch) {
    // Also catches -1 from ChannelOfTesterPort, which becomes a huge value when cast to unsigned.
    if (ch > 3) return -1;
    // On the ET only the outer channels lead to a DUT: 0 to port 0 and 3 to port 1.
    if (fw.bench.model == Model::ET) return ch == 0 ? 0 : (ch == 3 ? 1 : -1);
    if (fw.HasBox()) return static_cast<int>(ch);
    return -1;
}

int ChannelOfTesterPort(const Firmware& fw, int testerPort) {
    if (testerPort != 2 && testerPort != 3) return -1;
    if (fw.bench.model == Model::ET) return testerPort == 2 ? 0 : 3;
    return testerPort == 2 ? 0 : 1;
}

std::vector<PlannedStep> ReceivePlan(const Firmware& fw) {
    std::vector<PlannedStep> plan;
    const double generator = fw.applied.vsgPort.rfGainDb;
    if (fw.IsPb()) {
        std::vector<Record> used = InUse(fw.downloads.pbReceive);
        // Bit 6 of generator register 4 puts the signal on the second DUT port.
        auto it = fw.vsgRegisters.find(4);
        int port = (it != fw.vsgRegisters.end() && (it->second & 0x40)) ? 1 : 0;
        for (size_t i = 0; i < used.size(); ++i) {
            PbReceiveStep r = DecodePbReceiveStep(used[i]);
            PlannedStep s;
            s.generatorLevelDbm = generator;
            PlanPackets(fw, s, r.packetCount, r.enable, r.segment);
            // Regulation steps count from 1, so row 0 passes 1 and matches check word 0x8001.
            // Passing the plain index would make the check fail and the step play unregulated.
            s.portLevelDbm[port] = Middleware::RegulatedLevelDbm(
                generator, static_cast<unsigned>(i + 1), r.regulationCode, r.regulationFine,
                r.regulationCheck);
            PlanAnswers(fw, s, r.segment);
            plan.push_back(s);
        }
        return plan;
    }
    for (const Record& rec : InUse(fw.downloads.z21)) {
        Z21Step r = DecodeZ21Step(rec);
        PlannedStep s;
        s.generatorLevelDbm = generator;
        PlanPackets(fw, s, r.packetCount, r.enable, r.segment);
        for (unsigned ch = 0; ch < 4; ++ch) {
            int port = DutPortOfChannel(fw, ch);
            // Without a port mask every channel carries the signal.
            bool takesPart = r.portMask == 0 || (r.portMask & (1u << ch)) != 0;
            if (port < 0 || !takesPart) continue;
            s.portLevelDbm[static_cast<size_t>(port)] =
                generator + fw.box.ActualGainDb(ch, fw.box.channel(ch).freqMHz, r.attnIndex[ch]);
        }
        // Must follow the channel loop, since it works from the port levels set there.
        PlanAnswers(fw, s, r.segment);
        plan.push_back(s);
    }
    return plan;
}

std::vector<PlannedStep> TransmitPlan(const Firmware& fw) {
    std::vector<PlannedStep> plan;
    if (fw.IsPb()) {
        int port = fw.applied.vsaPort.port == 2 ? 0 : 1;
        for (const Record& rec : InUse(fw.downloads.pbTransmit)) {
            PbTransmitStep r = DecodePbTransmitStep(rec);
            PlannedStep s;
            s.captureUs = static_cast<double>(r.captureCount) * r.captureLengthUs;
            // plan.size() is the index of the current step because the push comes after. A DUT
            // sending 15 dBm with code 20 reaches the analyser at -5 dBm.
            s.analyserPowerDbm = AnalyserOn(fw)
                                     ? fw.dut.TransmitPowerDbm(port, plan.size()) - r.regulationCode
                                     : kNoSignalDbm;
            plan.push_back(s);
        }
        return plan;
    }
    for (const Record& rec : InUse(fw.downloads.z21)) {
        Z21Step r = DecodeZ21Step(rec);
        PlannedStep s;
        s.captureUs = static_cast<double>(r.captureCount) * r.captureLengthUs;
        s.analyserPowerDbm = kNoSignalDbm;
        // With the analyser off the loop does not run, leaving the no-signal power and `triggers`
        // true.
        for (unsigned ch = 0; ch < 4 && AnalyserOn(fw); ++ch) {
            int port = DutPortOfChannel(fw, ch);
            // Unlike in ReceivePlan, a zero port mask selects no channel here.
            if (port < 0 || (r.portMask & (1u << ch)) == 0) continue;
            double dutDbm = fw.dut.TransmitPowerDbm(port, plan.size());
            double dbm =
                dutDbm + fw.box.ActualGainDb(ch, fw.box.channel(ch).freqMHz, r.attnIndex[ch]);
            s.analyserPowerDbm = SumDbm(s.analyserPowerDbm, dbm);
            // The detector is given the DUT's own power, without the box gain. One channel that
            // misses its threshold is enough to keep the whole step from triggering.
            s.triggers = s.triggers && BurstTriggers(fw, ch, dutDbm);
        }
        plan.push_back(s);
    }
    return plan;
}

double SingleCapturePowerDbm(const Firmware& fw) {
    if (!AnalyserOn(fw)) return kNoSignalDbm;
    int testerPort = fw.applied.vsaPort.port;
    // No box gain applies in these cases: tester port 2 sees DUT port 0 and port 3 sees DUT port 1
    // directly.
    if (fw.IsPb() || fw.bench.model == Model::None)
        return fw.dut.TransmitPowerDbm(testerPort == 2 ? 0 : 1);
    int ch = ChannelOfTesterPort(fw, testerPort);
    int port = DutPortOfChannel(fw, static_cast<unsigned>(ch));
    if (port < 0) return kNoSignalDbm;
    return fw.dut.TransmitPowerDbm(port) + fw.box.ActualGainDb(static_cast<unsigned>(ch));
}

}  // namespace sim
