/* Runs simulated stations through the simulator's C API and DIzevIzi, as
 * station software in C does with nothing but the two public headers: the
 * codes and texts of bad arguments, fields read back, detection on every
 * preset, a sweep that measures the simulated DUT, a fault and its clearing,
 * the shared clock and the capture read-back, a recording and its replay. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "DIzevIzi.h"
#include "DIzevIziSim.h"
#include "c_checks.h"

/* A station of the preset whose tester DIzevIzi works on; null on failure. */
static DZSIM_Station* open_station(const char* preset) {
    DZSIM_Station* station = NULL;
    duvedHndl* tester = NULL;
    check_code(DZSIM_Create(preset, &station), DZSIM_OK, preset);
    /* station was set to NULL above, so a failed create is seen here, before anything uses the
       pointer. */
    if (station == NULL) return NULL;
    /* Set before the tester handle is fetched, because some fields, such as the seed, are refused
       once the station has started. */
    check_code(DZSIM_SetField(station, "tester.vsg_enabled", "1"), DZSIM_OK, "generator on");
    check_code(DZSIM_GetTester(station, &tester), DZSIM_OK, "tester handle");
    check_code(HXEXT_Init(tester), 0, "HXEXT_Init on the simulated tester");
    return station;
}

static void bad_arguments(void) {
    static const struct {
        const char* name;
        const char* value;
        int code;
    } cases[] = {
        {"no_such_field", "1", DZSIM_ERR_FIELD},
        {"dut5.tx_power_dbm", "10", DZSIM_ERR_FIELD},
        {"segment8.gap_us", "10", DZSIM_ERR_FIELD},
        {"latency_ms", "-1", DZSIM_ERR_VALUE},
        {"latency_ms", "1.5", DZSIM_ERR_VALUE},
        {"latency_ms", "10001", DZSIM_ERR_VALUE},
        {"seed", "18446744073709551616", DZSIM_ERR_VALUE},
        {"dut1.tx_power_dbm", "nan", DZSIM_ERR_VALUE},
        {"dut1.tx_power_dbm", "inf", DZSIM_ERR_VALUE},
        {"dut1.tx_power_dbm", "12dBm", DZSIM_ERR_VALUE},
        {"dut1.tx_power_dbm", "", DZSIM_ERR_VALUE},
        {"dut1.waterfall_db", "0", DZSIM_ERR_VALUE},
        {"eeprom", "blank", DZSIM_ERR_VALUE},
        {"tester.vsg_port", "4", DZSIM_ERR_VALUE},
        {"fault.reject_download", "maybe", DZSIM_ERR_VALUE},
        {"fault.reply_fault", "late", DZSIM_ERR_VALUE},
    };
    DZSIM_Station* station = NULL;
    char text[64];
    size_t i;
    check_code(DZSIM_Create(NULL, &station), DZSIM_ERR_NULL, "null preset");
    check_code(DZSIM_Create("et", NULL), DZSIM_ERR_NULL, "null station");
    check_code(DZSIM_Create("pxi", &station), DZSIM_ERR_PRESET, "unknown preset");
    check(station == NULL, "no station after a failed create");
    check(strstr(DZSIM_LastError(), "pxi") != NULL, "the error text names the preset");
    check_code(DZSIM_Destroy(NULL), DZSIM_ERR_NULL, "destroy null");

    check_code(DZSIM_Create("ET", &station), DZSIM_OK, "preset names in any case");
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        check_code(DZSIM_SetField(station, cases[i].name, cases[i].value), cases[i].code,
                   cases[i].name);
        check(DZSIM_LastError()[0] != '\0', "a refused value leaves a text");
    }
    check_code(DZSIM_GetField(station, "latency_ms", text, (int)sizeof text), DZSIM_OK,
               "read back");
    check(strcmp(text, "1") == 0, "a refused value changes nothing");
    check(DZSIM_LastError()[0] == '\0', "a call that succeeds clears the text");
    check_code(DZSIM_SetNumber(station, "eeprom", 1.0), DZSIM_ERR_VALUE, "a number for a word");
    check_code(DZSIM_SetNumber(station, "dut1.tx_power_dbm", NAN), DZSIM_ERR_VALUE, "a NaN number");
    check_code(DZSIM_SetField(NULL, "seed", "1"), DZSIM_ERR_NULL, "null station");
    check_code(DZSIM_SetField(station, NULL, "1"), DZSIM_ERR_NULL, "null name");
    check_code(DZSIM_SetField(station, "seed", NULL), DZSIM_ERR_NULL, "null value");
    check_code(DZSIM_GetField(station, "seed", text, 0), DZSIM_ERR_NULL, "no buffer");
    check_code(DZSIM_GetField(station, "eeprom", text, 4), DZSIM_ERR_BUFFER, "short buffer");
    check(strcmp(text, "ver") == 0, "a short buffer gets the text cut");
    check_code(DZSIM_FieldName(-1, text, (int)sizeof text), DZSIM_ERR_VALUE, "index -1");
    check_code(DZSIM_GetSensitivity(station, 0, 0, NULL), DZSIM_ERR_NULL, "null output");
    {
        double dbm = 0.0;
        check_code(DZSIM_GetSensitivity(station, 5, 0, &dbm), DZSIM_ERR_VALUE, "port 5");
        check_code(DZSIM_GetSensitivity(station, 1, 8, &dbm), DZSIM_ERR_VALUE, "segment 8");
    }
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
}

/* Every listed field reads back, and each fault kind is among them. */
static void field_names(void) {
    static const char* const faults[] = {
        "fault.fail_command_prefix", "fault.reject_download",    "fault.sequence_never_finishes",
        "fault.reply_fault",         "fault.reply_fault_prefix", "fault.missing_detector",
        "fault.refuse_operation",    "fault.link_drops_after",   "fault.slow_reply_ms",
        "fault.slow_reply_prefix",   "fault.nan_samples",        "fault.error_text_prefix",
        "fault.tx_done_flaps"};
    DZSIM_Station* station = NULL;
    char name[64], value[256];
    int index, found = 0, rc;
    size_t f;
    check_code(DZSIM_Create("zelb", &station), DZSIM_OK, "zelb station");
    /* Walks the indexes up from 0 until a call does not succeed; rc keeps the code that ended the
       loop, and index the number of fields. */
    for (index = 0; (rc = DZSIM_FieldName(index, name, (int)sizeof name)) == DZSIM_OK; ++index) {
        check_code(DZSIM_GetField(station, name, value, (int)sizeof value), DZSIM_OK, name);
        for (f = 0; f < sizeof faults / sizeof faults[0]; ++f)
            if (strcmp(name, faults[f]) == 0) ++found;
    }
    /* The loop stops on any error, a name too long for the buffer included, so the code must be
       the one for an index out of range. */
    check_code(rc, DZSIM_ERR_VALUE, "the list ends with 304");
    check(index > 40, "ports and segments have a field each");
    /* Matches are summed over the whole list, so a fault field that is not listed leaves the sum
       short. */
    check(found == (int)(sizeof faults / sizeof faults[0]), "every fault kind has a field");

    check_code(DZSIM_SetField(station, "dut2.sensitivity_offset_db", "1.5"), DZSIM_OK, "offset");
    check_code(DZSIM_GetField(station, "dut2.sensitivity_offset_db", value, (int)sizeof value),
               DZSIM_OK, "offset back");
    check(strcmp(value, "1.5") == 0, "the offset reads back as set");
    /* The capital letter shows that words, like preset names, are taken in any case. */
    check_code(DZSIM_SetField(station, "eeprom", "Erased"), DZSIM_OK, "eeprom by word");
    check_code(DZSIM_SetNumber(station, "tester.freq_mhz", 5180.0), DZSIM_OK, "frequency");
    check_code(DZSIM_GetField(station, "tester.freq_mhz", value, (int)sizeof value), DZSIM_OK,
               "frequency back");
    /* A whole number reads back without a decimal point or zeros. */
    check(strcmp(value, "5180") == 0, "the frequency reads back in MHz");
    {
        /* Port 2 is the one whose offset was set above: -91 + 1.5 = -89.5 dBm. The tolerance only
           covers rounding. */
        double dbm = 0.0;
        check_code(DZSIM_GetSensitivity(station, 2, 0, &dbm), DZSIM_OK, "sensitivity");
        check(fabs(dbm - (-89.5)) < 1e-9, "segment 0 reference -91 dBm plus 1.5 dB");
    }
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
}

static void detection_on_every_preset(void) {
    static const struct {
        const char* preset;
        int model;
    } presets[] = {{"none", 0}, {"pb", 1}, {"et", 2}, {"zelb", 3}, {"mimo", 4}};
    size_t i;
    for (i = 0; i < sizeof presets / sizeof presets[0]; ++i) {
        DZSIM_Station* station = open_station(presets[i].preset);
        /* Starts at -1, which is no model type, so that the 0 expected for "none" must have been
           written by the library. */
        int model = -1;
        char serial[64] = "";
        int rc = HXEXT_MpsInitialize(&model, serial, (int)sizeof serial);
        /* Without a switch, detection must return 3 and still report model type 0; the other
           presets return 0. */
        check_code(rc, presets[i].model == 0 ? 3 : 0, presets[i].preset);
        check_code(model, presets[i].model, "model type");
        /* The library is handed another handle before this one goes. */
        if (station != NULL) DZSIM_Destroy(station);
    }
}

/* Port 1 of the ET station from -84 to -96 dBm; the level of 10 % PER,
 * interpolated between the steps around it; NaN when not crossed. */
static int et_sweep(double* crossing) {
    /* Port 1 of the station is 2 to the library. From -84 to -96 dBm in steps of 0.5 makes 25
       levels if both ends are played, well within the 200 rows below. */
    int segment[1] = {0}, packets[1] = {200}, port[1] = {2};
    double start[1] = {-84.0}, stop[1] = {-96.0}, step[1] = {0.5};
    double levels[200][4], power1[200], power2[200], per[200];
    int sent[200], received[200], count = 0, k;
    int rc = HXEXT_MpsRxPer_ET(segment, start, stop, step, packets, port, 1, -25.0, NULL, false);
    *crossing = NAN;
    /* Any failure returns the library's own code, with the crossing left at NaN. */
    if (rc != 0) return rc;
    rc = HXEXT_MpsGetRxPerResults_ET(0, levels, sent, received, power1, power2, per, &count);
    if (rc != 0) return rc;
    /* Compares each step with the one before, so it starts at 1; with fewer than two steps the
       crossing stays NaN. */
    for (k = 1; k < count; ++k)
        if (per[k - 1] <= 10.0 && per[k] > 10.0) {
            /* per[k] is above 10 and per[k - 1] is not, so the divisor is always positive. With 4
               % at -90.5 dBm and 16 % at -91.0 dBm, f is 6 / 12 = 0.5 and the crossing is -90.75
               dBm. */
            double f = (10.0 - per[k - 1]) / (per[k] - per[k - 1]);
            *crossing = levels[k - 1][0] + f * (levels[k][0] - levels[k - 1][0]);
            /* Only the first crossing counts, even if the error rate falls below 10 % again at a
               lower level. */
            break;
        }
    return 0;
}

static void sweep_fault_and_clock(void) {
    DZSIM_Station* station = open_station("et");
    int model = 0;
    double measured = NAN, expected = 0.0;
    uint64_t before = 0, after = 0;
    if (station == NULL) return;
    /* open_station has already fetched the tester handle, which starts the station: the seed is
       fixed from then on, while the latency can still be changed. */
    check_code(DZSIM_SetField(station, "seed", "2"), DZSIM_ERR_STARTED, "seed after start");
    check_code(DZSIM_SetField(station, "latency_ms", "0"), DZSIM_OK, "latency after start");
    check_code(HXEXT_MpsInitialize(&model, NULL, 0), 0, "ET detection");
    /* This value comes from the simulator itself, not from the sweep, so the two can be checked
       against each other. */
    check_code(DZSIM_GetSensitivity(station, 1, 0, &expected), DZSIM_OK, "expected");
    check_code(et_sweep(&measured), 0, "ET sweep");
    /* A sweep without a crossing leaves NaN, and a comparison with NaN is false, so that case
       fails here too. */
    check(fabs(measured - expected) <= 0.5, "the sweep finds the DUT's sensitivity");
    printf("port 1: sensitivity %.2f dBm (simulated DUT %.2f dBm)\n", measured, expected);

    /* The sequencer hangs: the library waits its 30 s on the shared clock. */
    check_code(DZSIM_SetField(station, "fault.sequence_never_finishes", "on"), DZSIM_OK, "fault");
    /* Read directly before and after the hanging sweep, so the difference is the time the sweep
       took. */
    check_code(DZSIM_ClockNow(station, &before), DZSIM_OK, "clock");
    check_code(et_sweep(&measured), 1115, "a sequence that never ends");
    check_code(DZSIM_ClockNow(station, &after), DZSIM_OK, "clock");
    check(after - before >= 30000, "the library's wait ran on the station's clock");
    /* The fault stays set until it is cleared. The sweep after it shows that the earlier timeout
       left neither the library nor the station stuck. */
    check_code(DZSIM_ClearFaults(station), DZSIM_OK, "clear faults");
    check_code(et_sweep(&measured), 0, "the next sweep works again");

    check_code(DZSIM_ClockAdvance(station, 1000), DZSIM_OK, "advance");
    check_code(DZSIM_ClockNow(station, &after), DZSIM_OK, "clock");
    check_code(DZSIM_ClockNow(station, NULL), DZSIM_ERR_NULL, "null clock output");

    {
        double real[8], imag[8];
        int length = -1;
        /* No capture has run on this station yet, so null buffers with a size of 0 are enough for
           the call to succeed. */
        check_code(DZSIM_GetCapture(station, 0, NULL, NULL, 0, &length), DZSIM_OK, "no samples");
        double level[1] = {15.0};
        int us[1] = {200}, gain[1] = {0}, control[1] = {0}, count[1] = {4};
        /* The ET single capture corrects for the box on the port of the
         * last TX build. */
        check_code(HXEXT_MpsTxSequenceBuild(level, us, gain, control, count, 1, 2, -25.0), 0,
                   "TX build");
        check_code(HXEXT_VsaSingleCapture(10.0, 0.001, 0, 0.0, 0), 0, "single capture");
        /* There is room for 8 samples only, yet length reports all 1000, so a caller can learn
           from the refusal how much room it needs. */
        check_code(DZSIM_GetCapture(station, 0, real, imag, 8, &length), DZSIM_ERR_BUFFER,
                   "more samples than room");
        check(length == 1000, "1 ms at 1 MHz is 1000 samples");
        /* The analysers are numbered 0 to 3, so 4 is the first one refused. */
        check_code(DZSIM_GetCapture(station, 4, real, imag, 8, &length), DZSIM_ERR_VALUE,
                   "analyser 4");
    }
    DZSIM_Destroy(station);
}

/* An ET sweep recorded through the station's handle and replayed from the
 * file: the same sensitivity to the bit; asked for more than it holds, the
 * replay diverges and says so; a cut file and an unwritable path are
 * refused. */
static void record_and_replay(void) {
    const char* path = "sim_api_recording.jsonl";
    DZSIM_Station* station = NULL;
    DZSIM_Conversation *recording = NULL, *replay = NULL;
    duvedHndl *tester = NULL, *handle = NULL;
    double live = NAN, replayed = NAN;
    char report[1000];
    int model = 0, diverged = -1;
    FILE* cut;
    check_code(DZSIM_Create("et", &station), DZSIM_OK, "station");
    check_code(DZSIM_GetTester(station, &tester), DZSIM_OK, "tester");
    check_code(DZSIM_RecordStart(tester, path, &recording), DZSIM_OK, "record");
    check_code(DZSIM_ConversationTester(recording, &handle), DZSIM_OK, "recording handle");
    check_code(HXEXT_Init(handle), 0, "HXEXT_Init on the recording");
    check_code(HXEXT_MpsInitialize(&model, NULL, 0), 0, "detection, recorded");
    check_code(et_sweep(&live), 0, "ET sweep, recorded");
    check_code(DZSIM_ConversationEnd(recording), DZSIM_OK, "end of the recording");

    check_code(DZSIM_ReplayStart(path, &replay), DZSIM_OK, "replay");
    check_code(DZSIM_ConversationTester(replay, &handle), DZSIM_OK, "replay handle");
    check_code(HXEXT_Init(handle), 0, "HXEXT_Init on the replay");
    check_code(HXEXT_MpsInitialize(&model, NULL, 0), 0, "detection, replayed");
    check_code(et_sweep(&replayed), 0, "ET sweep, replayed");
    check(memcmp(&live, &replayed, sizeof live) == 0, "the replay measures the same to the bit");
    check_code(DZSIM_ReplayDivergence(replay, report, (int)sizeof report, &diverged), DZSIM_OK,
               "divergence");
    check(diverged == 0 && report[0] == '\0', "the same calls do not diverge");
    check(et_sweep(&replayed) != 0, "a sweep the recording does not hold fails");
    check_code(DZSIM_ReplayDivergence(replay, report, (int)sizeof report, &diverged), DZSIM_OK,
               "divergence");
    check(diverged == 1 && strstr(report, "expected: end of the recording") != NULL,
          "the report says the recording ended");
    check_code(DZSIM_ReplayDivergence(replay, report, 8, &diverged), DZSIM_ERR_BUFFER,
               "a report longer than the buffer");
    check_code(DZSIM_ConversationEnd(replay), DZSIM_OK, "end of the replay");

    /* A replay that stops after the detection leaves the sweep unasked: a
     * failure, unless a partial replay was asked for. */
    {
        static const struct {
            int partial;
            int code;
        } ends[] = {{0, DZSIM_ERR_REPLAY_SHORT}, {1, DZSIM_OK}};
        size_t i;
        for (i = 0; i < sizeof ends / sizeof ends[0]; ++i) {
            check_code(DZSIM_ReplayStart(path, &replay), DZSIM_OK, "replay");
            check_code(DZSIM_ReplayPartial(replay, ends[i].partial), DZSIM_OK, "partial or not");
            check_code(DZSIM_ConversationTester(replay, &handle), DZSIM_OK, "replay handle");
            check_code(HXEXT_Init(handle), 0, "HXEXT_Init on the replay");
            check_code(HXEXT_MpsInitialize(&model, NULL, 0), 0, "detection, replayed");
            check_code(DZSIM_ConversationEnd(replay), ends[i].code, "end of a short replay");
            if (ends[i].code != DZSIM_OK)
                check(strstr(DZSIM_LastError(), "operations of the recording") != NULL,
                      "the refusal counts the operations");
        }
    }
    check_code(DZSIM_ReplayPartial(recording, 1), DZSIM_ERR_NULL, "an ended recording");

    cut = fopen(path, "w");
    if (cut != NULL) {
        fputs("{\"format\":\"dizevizi-recording\",\"schema\":1}\n{\"n\":1,\"op", cut);
        fclose(cut);
    }
    check_code(DZSIM_ReplayStart(path, &replay), DZSIM_ERR_RECORDING, "a cut recording");
    check(replay == NULL && strstr(DZSIM_LastError(), "line 2: cut") != NULL,
          "the refusal names the cut line");
    check_code(DZSIM_RecordStart(tester, "no/such/folder/x.jsonl", &recording), DZSIM_ERR_FILE,
               "a file that cannot be created");
    check_code(DZSIM_ConversationEnd(NULL), DZSIM_ERR_NULL, "end of nothing");
    remove(path);
    check_code(HXEXT_Init(tester), 0, "back to the station's own handle");
    DZSIM_Destroy(station);
}

/* A real-time station puts the process on the real clock, which does not
 * advance on request; the next virtual station brings the virtual one back. */
static void real_time_clock(void) {
    DZSIM_Station* station = NULL;
    duvedHndl* tester = NULL;
    check_code(DZSIM_Create("et", &station), DZSIM_OK, "station");
    /* Set before the tester handle is fetched, as the choice of clock belongs to the start of the
       station. */
    check_code(DZSIM_SetField(station, "real_time", "1"), DZSIM_OK, "real time");
    check_code(DZSIM_GetTester(station, &tester), DZSIM_OK, "tester");
    check_code(DZSIM_ClockAdvance(station, 10), DZSIM_ERR_REAL_TIME, "advance a real clock");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
    check_code(DZSIM_Create("et", &station), DZSIM_OK, "station");
    check_code(DZSIM_GetTester(station, &tester), DZSIM_OK, "tester");
    /* The same call as on the real-time station; only the kind of clock differs, so its success
       shows that the virtual clock is back. */
    check_code(DZSIM_ClockAdvance(station, 10), DZSIM_OK, "virtual again");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
}

int main(void) {
    bad_arguments();
    field_names();
    detection_on_every_preset();
    sweep_fault_and_clock();
    record_and_replay();
    real_time_clock();
    return checks_passed("simulator C API");
}
