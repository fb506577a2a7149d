/* Handle lifetimes through the two C APIs: whatever order a station
 * program creates, hands out, records, ends and destroys in, no call
 * reaches freed memory (this program runs under the sanitizers in the asan
 * build), and a stale or repeated pointer gives a code. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "DIzevIzi.h"
#include "DIzevIziSim.h"
#include "c_checks.h"

/* An ET station whose handle is in *tester, not yet given to DIzevIzi. */
static DZSIM_Station* make_station(duvedHndl** tester) {
    DZSIM_Station* station = NULL;
    check_code(DZSIM_Create("et", &station), DZSIM_OK, "create");
    check_code(DZSIM_SetField(station, "tester.vsg_enabled", "1"), DZSIM_OK, "generator on");
    check_code(DZSIM_GetTester(station, tester), DZSIM_OK, "tester");
    return station;
}

/* A short ET sweep on port 1: the code it returns. */
static int sweep(void) {
    int segment[1] = {0}, packets[1] = {20}, port[1] = {2};
    double start[1] = {-80.0}, stop[1] = {-82.0}, step[1] = {1.0};
    return HXEXT_MpsRxPer_ET(segment, start, stop, step, packets, port, 1, -25.0, NULL, false);
}

static int detect(void) {
    int model = 0;
    return HXEXT_MpsInitialize(&model, NULL, 0);
}

/* What the library answers once it holds no handle: every call gives a
 * code and the error text is the library's own. */
static void library_let_go(const char* what) {
    char label[160];
    snprintf(label, sizeof label, "%s: a sweep", what);
    check_code(sweep(), HXEXT_ERROR_NOT_INITIALISED, label);
    snprintf(label, sizeof label, "%s: detection", what);
    check_code(detect(), HXEXT_ERROR_NO_TESTER, label);
    snprintf(label, sizeof label, "%s: a single capture", what);
    check_code(HXEXT_VsaSingleCapture(0.0, 0.001, 0, 0.0, 0), HXEXT_ERROR_NO_TESTER, label);
    snprintf(label, sizeof label, "%s: the error text is empty", what);
    check(HXEXT_GetDUvedHndlLastErrMsg()[0] == '\0', label);
}

static void destroy_while_held(void) {
    duvedHndl* tester = NULL;
    DZSIM_Station* station = make_station(&tester);
    check_code(HXEXT_Init(tester), 0, "init");
    check_code(detect(), 0, "detect");
    check_code(sweep(), 0, "sweep");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy a station the library holds");
    library_let_go("after destroy");
}

/* HXEXT_Init(NULL) gives 2 and keeps the handle: destroying it still lets
 * the library go. */
static void destroy_after_init_null(void) {
    duvedHndl* tester = NULL;
    DZSIM_Station* station = make_station(&tester);
    check_code(HXEXT_Init(tester), 0, "init");
    check_code(detect(), 0, "detect");
    check_code(HXEXT_Init(NULL), HXEXT_ERROR_NO_TESTER, "init with null");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
    library_let_go("after init null and destroy");
}

static int made_up_target;

/* Every station call on a destroyed or made-up pointer gives 301. */
static void stale_station_pointers(void) {
    duvedHndl* tester = NULL;
    DZSIM_Station* station = make_station(&tester);
    DZSIM_Station* made_up = (DZSIM_Station*)&made_up_target;
    char text[32];
    double dbm = 0.0;
    uint64_t ms = 0;
    int length = 0;
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
    check_code(DZSIM_Destroy(station), DZSIM_ERR_NULL, "destroy twice");
    check(strstr(DZSIM_LastError(), "not a live station") != NULL, "the text says why");
    check_code(DZSIM_Destroy(made_up), DZSIM_ERR_NULL, "destroy a made-up pointer");
    check_code(DZSIM_SetField(station, "latency_ms", "0"), DZSIM_ERR_NULL, "set field");
    check_code(DZSIM_SetNumber(station, "latency_ms", 0.0), DZSIM_ERR_NULL, "set number");
    check_code(DZSIM_GetField(station, "latency_ms", text, (int)sizeof text), DZSIM_ERR_NULL,
               "get field");
    check_code(DZSIM_ClearFaults(station), DZSIM_ERR_NULL, "clear faults");
    check_code(DZSIM_GetTester(station, &tester), DZSIM_ERR_NULL, "get tester");
    check_code(DZSIM_GetSensitivity(station, 1, 0, &dbm), DZSIM_ERR_NULL, "sensitivity");
    check_code(DZSIM_ClockNow(station, &ms), DZSIM_ERR_NULL, "clock now");
    check_code(DZSIM_ClockAdvance(station, 1), DZSIM_ERR_NULL, "clock advance");
    check_code(DZSIM_GetCapture(station, 0, NULL, NULL, 0, &length), DZSIM_ERR_NULL, "capture");
}

/* The driver keeps the handle it was connected with even after HXEXT_Init
 * was given another one: destroying the first frees the driver. */
static void destroy_the_drivers_station(void) {
    duvedHndl *first_tester = NULL, *second_tester = NULL;
    DZSIM_Station* first = make_station(&first_tester);
    DZSIM_Station* second = make_station(&second_tester);
    check_code(HXEXT_Init(first_tester), 0, "init first");
    check_code(detect(), 0, "detect on the first");
    check_code(HXEXT_Init(second_tester), 0, "init second");
    check_code(DZSIM_Destroy(first), DZSIM_OK, "destroy the first");
    check_code(sweep(), RUVOR_ERROR_NO_DRIVER, "a sweep without the driver");
    check_code(detect(), 0, "detect on the second");
    check_code(sweep(), 0, "the second station measures");
    check_code(DZSIM_Destroy(second), DZSIM_OK, "destroy the second");
}

/* Destroying a station that is being recorded: the recording goes on as a
 * handle with no instrument; ending it lets the library go. */
static void destroy_while_recorded(void) {
    const char* path = "sim_lifetime_recording.jsonl";
    duvedHndl *tester = NULL, *handle = NULL;
    DZSIM_Station* station = make_station(&tester);
    DZSIM_Conversation* recording = NULL;
    check_code(DZSIM_RecordStart(tester, path, &recording), DZSIM_OK, "record");
    check_code(DZSIM_ConversationTester(recording, &handle), DZSIM_OK, "recording handle");
    check_code(HXEXT_Init(handle), 0, "init on the recording");
    check_code(detect(), 0, "detect, recorded");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy the recorded station");
    check(sweep() != 0, "a sweep on the recording of a destroyed station fails");
    check_code(HXEXT_VsaSingleCapture(0.0, 0.001, 0, 0.0, 0), HXEXT_ERROR_TESTER_SETTINGS,
               "a capture finds no instrument");
    check_code(DZSIM_ConversationEnd(recording), DZSIM_OK, "end the recording");
    library_let_go("after the recording ended");
    check_code(DZSIM_ConversationEnd(recording), DZSIM_ERR_NULL, "end twice");
    check_code(DZSIM_ConversationTester(recording, &handle), DZSIM_ERR_NULL,
               "handle of an ended recording");
    remove(path);
}

/* Ending a recording or a replay the library holds lets the library go;
 * the station it recorded works on. */
static void end_while_held(void) {
    const char* path = "sim_lifetime_end.jsonl";
    duvedHndl *tester = NULL, *handle = NULL;
    DZSIM_Station* station = make_station(&tester);
    DZSIM_Conversation *recording = NULL, *replay = NULL;
    char report[64];
    int diverged = 0;
    check_code(DZSIM_RecordStart(tester, path, &recording), DZSIM_OK, "record");
    check_code(DZSIM_ConversationTester(recording, &handle), DZSIM_OK, "recording handle");
    check_code(HXEXT_Init(handle), 0, "init on the recording");
    check_code(detect(), 0, "detect, recorded");
    check_code(DZSIM_ConversationEnd(recording), DZSIM_OK, "end the recording while held");
    library_let_go("after ending a held recording");

    check_code(DZSIM_ReplayStart(path, &replay), DZSIM_OK, "replay");
    check_code(DZSIM_ConversationTester(replay, &handle), DZSIM_OK, "replay handle");
    check_code(HXEXT_Init(handle), 0, "init on the replay");
    check_code(detect(), 0, "detect, replayed");
    check_code(DZSIM_ConversationEnd(replay), DZSIM_OK, "end the replay while held");
    library_let_go("after ending a held replay");
    check_code(DZSIM_ReplayDivergence(replay, report, (int)sizeof report, &diverged),
               DZSIM_ERR_NULL, "divergence of an ended replay");

    check_code(HXEXT_Init(tester), 0, "back to the station");
    check_code(detect(), 0, "the station detects again");
    check_code(sweep(), 0, "and measures");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
    remove(path);
}

static void release_codes(void) {
    duvedHndl* tester = NULL;
    DZSIM_Station* station = make_station(&tester);
    check_code(HXEXT_Release(NULL), HXEXT_ERROR_NO_TESTER, "release null");
    check_code(HXEXT_Release(tester), HXEXT_ERROR_NO_TESTER, "release a handle not held");
    check_code(HXEXT_Init(tester), 0, "init");
    check_code(HXEXT_Release(tester), 0, "release the handle held");
    check_code(HXEXT_Release(tester), HXEXT_ERROR_NO_TESTER, "release it again");
    library_let_go("after release");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
}

/* The clock refuses what would wrap it and stays where it was. */
static void clock_overflow(void) {
    duvedHndl* tester = NULL;
    DZSIM_Station* station = make_station(&tester);
    uint64_t before = 0, after = 0;
    check_code(DZSIM_ClockNow(station, &before), DZSIM_OK, "clock");
    check_code(DZSIM_ClockAdvance(station, UINT64_MAX), DZSIM_ERR_VALUE, "advance by 2^64-1");
    check_code(DZSIM_ClockAdvance(station, ((uint64_t)1 << 62) - before + 1), DZSIM_ERR_VALUE,
               "advance past 2^62");
    check_code(DZSIM_ClockNow(station, &after), DZSIM_OK, "clock");
    check(after == before, "a refused advance leaves the clock");
    check_code(DZSIM_ClockAdvance(station, 1000), DZSIM_OK, "an ordinary advance");
    check_code(DZSIM_Destroy(station), DZSIM_OK, "destroy");
}

int main(void) {
    destroy_while_held();
    destroy_after_init_null();
    stale_station_pointers();
    destroy_the_drivers_station();
    destroy_while_recorded();
    end_while_held();
    release_codes();
    clock_overflow();
    return checks_passed("handle lifetimes");
}
