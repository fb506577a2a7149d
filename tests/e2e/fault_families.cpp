#include "fault_families.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "firmware.h"
#include "sweeps.h"

namespace e2e {
namespace {

// Every step of every entry: received within sent within the plan, a PER
// that follows from the counts, and a step that sent nothing never reads as
// better than 100 % PER.
bool StepsMarked(Reader reader, int entries, int planned, std::string& detail) {
    for (int test = 0; test < entries; ++test) {
        const PerResults r = ReadResults(reader, test);
        if (r.rc != 0) continue;  // nothing readable is nothing mistaken for a measurement
        for (int k = 0; k < r.steps; ++k) {
            char why[160] = "";
            if (r.received[k] < 0 || r.received[k] > r.sent[k] || r.sent[k] > planned)
                std::snprintf(why, sizeof why, "entry %d step %d: %d of %d received, %d planned",
                              test, k, r.received[k], r.sent[k], planned);
            else if (r.sent[k] == 0 && !(r.per[k] >= 100.0))
                std::snprintf(why, sizeof why, "entry %d step %d: nothing sent, PER %.2f %%", test,
                              k, r.per[k]);
            else if (r.sent[k] > 0 && !(std::fabs(r.per[k] - 100.0 * (r.sent[k] - r.received[k]) /
                                                                 r.sent[k]) < 0.01))
                std::snprintf(why, sizeof why, "entry %d step %d: PER %.2f %% for %d of %d", test,
                              k, r.per[k], r.received[k], r.sent[k]);
            if (why[0] != '\0') {
                detail = why;
                return false;
            }
        }
    }
    return true;
}

// Every step sent all its packets, and each port's curve crosses 10 % PER
// where the DUT's sensitivity is.
bool CurvesMeasured(Station& station, Reader reader, const Sweep& sweep,
                    const std::vector<int>& dutPorts, std::string& detail) {
    const int steps =
        static_cast<int>(std::lround(std::fabs(sweep.stop - sweep.start) / sweep.step)) + 1;
    for (size_t test = 0; test < dutPorts.size(); ++test) {
        const PerResults r = ReadResults(reader, static_cast<int>(test));
        char why[160] = "";
        if (r.rc != 0 || r.steps != steps) {
            std::snprintf(why, sizeof why, "entry %zu: reader %d, %d steps", test, r.rc, r.steps);
        } else {
            std::vector<PerPoint> curve;
            for (int k = 0; k < r.steps; ++k) {
                if (r.sent[k] != sweep.packets && why[0] == '\0')
                    std::snprintf(why, sizeof why, "entry %zu step %d: %d sent of %d", test, k,
                                  r.sent[k], sweep.packets);
                curve.push_back({r.level[k][dutPorts[test]], r.per[k]});
            }
            const double want =
                station.tester->bench().SensitivityDbm(dutPorts[test], sweep.segment);
            const double got = TenPercentCrossing(curve);
            if (why[0] == '\0' && !(std::fabs(got - want) < 0.5))
                std::snprintf(why, sizeof why, "entry %zu: sensitivity %.2f dBm, DUT has %.2f",
                              test, got, want);
        }
        if (why[0] != '\0') {
            detail = why;
            return false;
        }
    }
    return true;
}

Outcome SweepOutcome(Station& station, int rc, Reader reader, const Sweep& sweep,
                     const std::vector<int>& dutPorts) {
    Outcome o;
    o.rc = rc;
    o.measured = CurvesMeasured(station, reader, sweep, dutPorts, o.detail);
    o.marked = StepsMarked(reader, static_cast<int>(dutPorts.size()), sweep.packets, o.detail);
    return o;
}

Outcome PbSweepRun(Station& station) {
    return SweepOutcome(station, PbSweep(kAround54Mbps, kPort1), Reader::Pb, kAround54Mbps, {0});
}

// The free-running PB sweep plays its plan until its budget runs out and
// stores what was played then, like the completed form.
Outcome FreeRunningPbSweepRun(Station& station) {
    const Sweep& s = kAround54Mbps;
    double step = s.step;
    int port = kPort1;
    const int rc =
        HXEXT_MpsRxPer_PB(&s.segment, &s.start, &s.stop, &step, &s.packets, &port, 1, -40.0, true);
    return SweepOutcome(station, rc, Reader::Pb, s, {0});
}

// The free-running ET sweep returns while its sequence plays: the DUT counts
// what it receives, so the library stores no counts (every step reads as not
// measured). What it must do is play every planned level on the DUT port
// until the stop ends it.
Outcome FreeRunningEtSweepRun(Station& station) {
    const Sweep& s = kAround6Mbps;
    double step = s.step;
    int port = kPort1;
    Outcome o;
    o.rc = HXEXT_MpsRxPer_ET(&s.segment, &s.start, &s.stop, &step, &s.packets, &port, 1, -25.0,
                             nullptr, true);
    const sim::Sequencer& played = station.tester->firmware().receiver;
    const int steps = static_cast<int>(std::lround((s.stop - s.start) / s.step)) + 1;
    const std::vector<sim::PlannedStep>& planned = played.steps();
    bool plays = played.playing() && static_cast<int>(planned.size()) >= steps;
    for (int k = 0; plays && k < steps; ++k) {
        const double level = planned[planned.size() - steps + k].portLevelDbm[0];
        if (!(std::fabs(level - (s.start + k * s.step)) < 0.5)) {
            char why[120];
            std::snprintf(why, sizeof why, "step %d plays %.2f dBm, planned %.2f", k, level,
                          s.start + k * s.step);
            o.detail = why;
            plays = false;
        }
    }
    if (!plays && o.detail.empty()) o.detail = "the plan does not play";
    const int stopped = HXEXT_MpsRxPer_Stop_ET();
    if (o.rc == 0) o.rc = stopped;
    if (played.playing()) {
        plays = false;
        o.detail = "the stop left it playing";
    }
    o.marked = StepsMarked(Reader::Et, 1, s.packets, o.detail);
    o.measured = plays && o.marked;
    return o;
}

Outcome EtSweepRun(Station& station) {
    return SweepOutcome(station, EtSweep(kAround6Mbps, kPort1), Reader::Et, kAround6Mbps, {0});
}

Outcome GenericSweepRun(Station& station) {
    return SweepOutcome(station, GenericSweep(kAround6Mbps, 0x3), Reader::Generic, kAround6Mbps,
                        {0, 1});
}

// Whether capture samples [from, from + count) show `dbm` within `tolerance`.
bool CaptureShows(Station& station, size_t from, size_t count, double dbm, double tolerance,
                  std::string& detail) {
    const double got = CapturePowerDbm(*station.tester, from, count);
    if (std::fabs(got - dbm) < tolerance) return true;
    char why[120];
    std::snprintf(why, sizeof why, "capture at %zu shows %.2f dBm, DUT sends %.2f", from, got, dbm);
    detail = why;
    return false;
}

// The samples of a capture stay in the tester handle, which the library
// cannot mark: the code is the only mark a failed capture can carry.
Outcome CaptureOutcome(int rc) {
    Outcome o;
    o.rc = rc;
    o.marked = rc != 0;
    return o;
}

// One step of 300 us on DUT port 1, triggered at -20 dBm: the capture less
// the step's gain offset is the DUT's power.
Outcome TxSequenceRun(Station& station) {
    const double expected[] = {15.0};
    const int captureUs[] = {300}, zero[] = {0}, count[] = {1};
    station.tester->vsaSettings->vsaPort->enabled = 1;
    int rc = HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort1, -20.0);
    if (rc == 0) rc = HXEXT_MpsInitiateCapture();
    if (rc == 0) rc = HXEXT_MpsFinishCapture();
    Outcome o = CaptureOutcome(rc);
    double offset[1] = {0.0};
    const DuvedCaptureData* data = station.tester->captureData;
    if (HXEXT_DBG_GetVsaSequenceStepGainError(offset, 1) != 0 || data == nullptr ||
        data->length[0] != 300) {
        o.detail = "no capture of 300 samples";
        return o;
    }
    const sim::DutPort& dut = station.tester->bench().dut[0];
    o.measured =
        CaptureShows(station, 0, 300, dut.txPowerDbm + dut.txErrorDb + offset[0], 0.02, o.detail);
    return o;
}

// An ideal box on the ET station: the corrected capture shows the DUT's power.
sim::Bench IdealEt() {
    sim::Bench bench = sim::Bench::et();
    bench.boxErrorScale = 0.0;
    return bench;
}

Outcome SingleCaptureRun(Station& station) {
    const double expected[] = {15.0};
    const int captureUs[] = {100}, zero[] = {0}, count[] = {1};
    HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort2, -20.0);
    station.tester->vsaSettings->vsaPort->port = kPort2;
    station.tester->vsaSettings->vsaPort->enabled = 1;
    Outcome o = CaptureOutcome(HXEXT_VsaSingleCapture(15.0, 0.002, 6, 0.0, 0));
    const DuvedCaptureData* data = station.tester->captureData;
    if (data == nullptr || data->length[0] != 2000) {
        o.detail = "no capture of 2000 samples";
        return o;
    }
    o.measured =
        CaptureShows(station, 0, 2000, station.tester->bench().dut[1].txPowerDbm, 0.5, o.detail);
    return o;
}

// CW at -50 dBm on the four ports of the MIMO station. The call prepares the
// generator settings in the handle (the caller applies them); entry 0, step 0
// of the results reports the level each port gets from them.
Outcome CwRun(Station& station) {
    Outcome o;
    o.rc = HXEXT_MpsSetVsgCW(0, 0, -50.0);
    o.marked = o.rc != 0;  // the code marks a CW level that is not on the ports
    const PerResults r = ReadResults(Reader::Generic, 0);
    const DuvedVsgPort& vsg = *station.tester->vsgSettings->vsgPort;
    if (r.rc != 0 || r.steps != 1) {
        o.detail = "no CW entry";
        return o;
    }
    const sim::AttenuatorBox& box = station.tester->firmware().box;
    for (unsigned p = 0; p < 4; ++p) {
        const double real = vsg.rfGainDb + box.ActualGainDb(p);
        if (!(std::fabs(r.level[0][p] - real) < 0.006) || !(std::fabs(real + 50.0) < 0.5)) {
            char why[120];
            std::snprintf(why, sizeof why, "port %u reported %.3f dBm, gets %.3f", p, r.level[0][p],
                          real);
            o.detail = why;
            return o;
        }
    }
    o.measured = true;
    return o;
}

// The gain error a setter reports for a gain of -20 dB on box channel `ch`:
// the box's error minus the gain read back.
Outcome AttenuationOutcome(Station& station, int rc, unsigned ch, double reported,
                           double expectedOutput) {
    Outcome o;
    o.rc = rc;
    o.marked = rc != 0;  // the output of a refused setter is no gain error
    const sim::AttenuatorBox& box = station.tester->firmware().box;
    o.measured =
        box.channel(ch).requestedGainDb == -20.0 && std::fabs(reported - expectedOutput) < 0.006;
    if (!o.measured) {
        char why[120];
        std::snprintf(why, sizeof why, "channel %u at %.2f dB, output %.3f (want %.3f)", ch,
                      box.channel(ch).requestedGainDb, reported, expectedOutput);
        o.detail = why;
    }
    return o;
}

Outcome EtAttenuationRun(Station& station) {
    double gain = -20.0;
    const int rc = HXEXT_MpsSetAttn(2412.0, kPort2, &gain);
    const double want = station.tester->firmware().box.GainErrorDb(3) + 20.0;
    return AttenuationOutcome(station, rc, 3, gain, want);
}

Outcome ZelbAttenuationRun(Station& station) {
    double gainError = 99.0;
    const int rc = HXEXT_ZelbSetAtta(kPort2, 20.0, &gainError);
    const double want = station.tester->firmware().box.GainErrorDb(1);
    return AttenuationOutcome(station, rc, 1, gainError, want);
}

// Ports 1 and 3, 500 us each: each stretch shows its DUT behind the
// adapter's real attenuation, corrected by the difference to the nominal.
Outcome ZelbCaptureRun(Station& station) {
    const int ports[] = {1, 3};
    const size_t perPort = 500;
    Outcome o = CaptureOutcome(HXEXT_ZelbSetupSwitchCapture(1, perPort * 1e-6, ports, 2));
    const DuvedCaptureData* data = station.tester->captureData;
    if (data == nullptr || data->length[0] != static_cast<int>(2 * perPort)) {
        o.detail = "no capture of two ports";
        return o;
    }
    const sim::Bench& bench = station.tester->bench();
    o.measured = true;
    for (size_t j = 0; j < 2 && o.measured; ++j) {
        const size_t p = static_cast<size_t>(ports[j] - 1);
        const double actual = 17.0 + bench.zelbAttnDeviationDb[p];
        const double want =
            bench.dut[p].txPowerDbm + bench.dut[p].txErrorDb - actual + (17.0 - actual);
        o.measured = CaptureShows(station, j * perPort, perPort, want, 1e-6, o.detail);
    }
    return o;
}

// Segment 7 played 10 times on the PB station: the generator plays what was
// asked until it is stopped.
Outcome PlaybackRun(Station& station) {
    const char* file = "sim_e2e_matrix_commands.txt";
    std::ofstream(file, std::ios::binary) << "SYS_RUN_SETUP\r\n";
    char wave[] = "multi_segment.wave", commands[] = "sim_e2e_matrix_commands.txt";
    station.tester->vsgSettings->vsgPort->port = kPort1;
    Outcome o;
    o.rc = HXEXT_LoadMultiSegmentWaveFile(wave, commands);
    std::remove(file);
    if (o.rc == 0) o.rc = HXEXT_VsgSingleSegmentPlay(7, 10);
    const sim::DacPlayback& dac = station.tester->firmware().dac;
    o.measured = dac.playing && dac.periods == 10 &&
                 (station.tester->firmware().vsgRegisters[4] >> 11 & 0x1F) == 7;
    if (!o.measured) o.detail = "the generator does not play segment 7 ten times";
    if (o.rc == 0) o.rc = HXEXT_VsgSingleSegmentStop();
    o.marked = o.rc != 0;  // the code says the generator does not play what was asked
    return o;
}

}  // namespace

const std::vector<Family>& FaultFamilies() {
    static const std::vector<Family> families = {
        {"PB sweep", sim::Bench::pb, "L1_VSG_REG_", "MPS_DAT_", PbSweepRun},
        {"ET sweep", sim::Bench::et, "L2_", "PD_MP_DATA_", EtSweepRun},
        {"generic sweep", sim::Bench::mimo, "L1_PD_REG_", "PD_MP_DATA_", GenericSweepRun},
        {"free-running PB sweep", sim::Bench::pb, "L1_VSG_REG_", "MPS_DAT_", FreeRunningPbSweepRun},
        {"free-running ET sweep", sim::Bench::et, "L2_", "PD_MP_DATA_", FreeRunningEtSweepRun},
        {"TX sequence", sim::Bench::et, "PD_DAC_SET", "PD_MP_DATA_", TxSequenceRun},
        {"MIMO TX sequence", sim::Bench::mimo, "AB_MLT_SETUP", "AB_MLT_SETUP", TxSequenceRun},
        {"single capture", IdealEt, "AB_", "AB_", SingleCaptureRun},
        {"CW", sim::Bench::mimo, "AB_", "AB_", CwRun},
        {"ET attenuation", sim::Bench::et, "AB_", "AB_", EtAttenuationRun},
        {"Zelb attenuation", sim::Bench::zelb, "AB_", "AB_", ZelbAttenuationRun},
        {"Zelb capture", sim::Bench::zelb, "AB_", "AB_", ZelbCaptureRun},
        {"playback", sim::Bench::pb, "L1_VSG_REG_", "L1_VSG_REG_GET", PlaybackRun},
    };
    return families;
}

}  // namespace e2e
