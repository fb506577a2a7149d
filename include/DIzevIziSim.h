/*
 * DIzevIziSim: the simulated tester behind a C API, so that station software
 * in any language can run every DIzevIzi call without hardware.
 *
 * A station is a simulated tester with its switch hardware and devices under
 * test. Create one from a preset, set its fields by name, then hand its
 * tester handle to HXEXT_Init:
 *
 *     DZSIM_Station* station;
 *     duvedHndl* tester;
 *     DZSIM_Create("et", &station);
 *     DZSIM_SetField(station, "dut1.sensitivity_offset_db", "1.5");
 *     DZSIM_GetTester(station, &tester);
 *     HXEXT_Init(tester);
 *
 * The library (libdizevizi_sim.so, dizevizi_sim.dll) exports exactly the
 * DZSIM_* functions below, with C linkage, under their plain names and with
 * the calling convention of DIzevIzi.h (DIZEVIZI_CALL: __cdecl on Windows).
 * Every function returns an int code (0 = success) unless its comment says
 * otherwise; no exception leaves it. A failing call leaves a readable text
 * in DZSIM_LastError(). Like DIzevIzi, it keeps no locks: call it from one
 * thread at a time.
 *
 * Return codes (apart from those of DIzevIzi, so that one table names all):
 *    0  success
 *  301  DZSIM_ERR_NULL      a required pointer argument is null, or a station
 *                           or conversation that is not live: destroyed or
 *                           ended already, or not made by this library
 *                           (nothing is touched)
 *  302  DZSIM_ERR_PRESET    no preset of that name
 *  303  DZSIM_ERR_FIELD     no field of that name
 *  304  DZSIM_ERR_VALUE     the value is not valid for the field (not a
 *                           number, not finite, out of its range, an unknown
 *                           word), or an index or port out of range
 *  305  DZSIM_ERR_STARTED   the field is fixed once the tester handle has
 *                           been handed out (the simulator reads it once)
 *  306  DZSIM_ERR_REAL_TIME the virtual clock is not in use (real time)
 *  307  DZSIM_ERR_BUFFER    the output buffer is too small (the text is cut
 *                           and terminated)
 *  308  DZSIM_ERR_FILE      a recording file cannot be created or written
 *  309  DZSIM_ERR_RECORDING the recording is refused: it cannot be read, is
 *                           cut or corrupt, of another schema version, or
 *                           larger than the reader's bounds (a line of
 *                           64 MiB, a file of 256 MiB; the text names the
 *                           bound)
 *  310  DZSIM_ERR_REPLAY_SHORT a replay ended before the library asked for
 *                           every operation of its recording (a divergence,
 *                           unless DZSIM_ReplayPartial allowed it)
 *  399  DZSIM_ERR_INTERNAL  an internal failure (such as no memory) was
 *                           caught at the library boundary
 *
 * Presets ("none", "pb", "et", "mimo", "zelb", any letter case): the switch
 * hardware detection finds (model type 0, 1 PB, 2 ET, 4 MIMO, 3 Zelb).
 *
 * Fields (DZSIM_SetField takes the value as text, DZSIM_SetNumber as a
 * number; DZSIM_GetField reads it as text; DZSIM_FieldName lists them).
 * P is a DUT port 1..4, S a waveform segment 0..7. "fixed" fields can only
 * be set before DZSIM_GetTester; the others take effect at once.
 *   seed                         random seed of packets and samples (fixed)
 *   real_time                    0/1: real clock instead of virtual (fixed)
 *   box_error_scale              scale of the box's gain error, 0..10 (fixed)
 *   eeprom                       version2, version1, erased, unknown_version
 *                                (fixed)
 *   latency_ms                   time each command takes, 0..10000
 *   capture_sample_rate_hz       sample rate of captures, 1e3..1e8
 *   dutP.sensitivity_offset_db   receiver of port P against the segment's
 *                                reference sensitivity, -40..40
 *   dutP.waterfall_db            PER curve width (90 % to 1 %), 0.1..20
 *   dutP.tx_power_dbm            transmit power, -60..40
 *   dutP.tx_error_db             fixed transmitter deviation, -10..10
 *   segmentS.sensitivity_dbm     reference sensitivity of segment S, -150..0
 *   segmentS.airtime_us          packet airtime, 1..100000
 *   segmentS.gap_us              gap after each packet, 0..100000
 *   zelbP.attn_deviation_db      Zelb attenuation error of port P, -20..20
 *   tester.vsg_enabled           0/1: the generator port is on
 *   tester.vsg_port              generator port: 1 off, 2 left, 3 right
 *   tester.vsa_enabled           0/1: the analyser port is on
 *   tester.vsa_level_dbm         analyser's expected level, -80..40
 *   tester.freq_mhz              generator and analyser frequency, 1..10000
 *                                (tester.*: the handle's settings records,
 *                                which DIzevIzi changes too; set before the
 *                                handle exists, they are applied to it)
 *   fault.*                      the simulator's fault kinds (see below)
 *
 * Fault kinds, "fault.<kind>" (any time; "" turns one off, DZSIM_ClearFaults
 * all; each reads back as the text last set, "" by default; the simulator's
 * README describes each):
 *   fault.fail_command_prefix    commands starting with this text fail
 *   fault.reject_download        0/1: step-table downloads are refused
 *   fault.sequence_never_finishes 0/1: sequences and playback never end
 *   fault.reply_fault            none, empty, garbled, half, long: spoiled replies
 *   fault.reply_fault_prefix     only replies of commands starting with this
 *   fault.missing_detector       0/1: the power detector is not listed
 *   fault.refuse_operation       comma list of SetRx, SetTx, SetTxRx,
 *                                Capture, ContCapture, ZelbEnable,
 *                                ZelbSetAttn: these tester operations fail
 *   fault.link_drops_after       N: the link drops after N more exchanges
 *                                (-1 never)
 *   fault.link_drops_at          the link drops at the first command or
 *                                operation starting with this text
 *   fault.slow_reply_ms          ms: replies come this much later
 *   fault.slow_reply_prefix      only replies of commands starting with this
 *   fault.nan_samples            0/1: captures hold NaN samples
 *   fault.error_text_prefix      commands starting with this answer status 0
 *                                with an error text, not carried out
 *   fault.tx_done_flaps          0/1: TxDone says done every second poll
 */
#ifndef DIZEVIZI_SIM_H
#define DIZEVIZI_SIM_H

#include <stdint.h>

#include "DIzevIzi.h"

/* DIZEVIZI_SIM_API: exported when building the simulator library. */
#if defined(_WIN32)
#if defined(DIZEVIZI_SIM_BUILD)
#define DIZEVIZI_SIM_API __declspec(dllexport)
#else
#define DIZEVIZI_SIM_API __declspec(dllimport)
#endif
#else
#define DIZEVIZI_SIM_API __attribute__((visibility("default")))
#endif

#define DZSIM_OK 0
#define DZSIM_ERR_NULL 301
#define DZSIM_ERR_PRESET 302
#define DZSIM_ERR_FIELD 303
#define DZSIM_ERR_VALUE 304
#define DZSIM_ERR_STARTED 305
#define DZSIM_ERR_REAL_TIME 306
#define DZSIM_ERR_BUFFER 307
#define DZSIM_ERR_FILE 308
#define DZSIM_ERR_RECORDING 309
#define DZSIM_ERR_REPLAY_SHORT 310
#define DZSIM_ERR_INTERNAL 399

/* What every operation of a replay answers from its first divergence on (the
 * library asked for something the recording does not have next); the
 * operations that answer true/false answer false. */
#define DZSIM_REPLAY_DIVERGED (-9100)

#ifdef __cplusplus
extern "C" {
#endif

/* A simulated station; opaque. */
typedef struct DZSIM_Station DZSIM_Station;

/* Creates a station from a preset into *station (null on failure).
 * 0; 301 preset or station null; 302 unknown preset; 399. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_Create(const char* preset, DZSIM_Station** station);

/* Destroys the station and its tester handle. DIzevIzi lets go of the
 * handle first (HXEXT_Release), so its next calls give 4 or 2 until it is
 * handed another handle (HXEXT_Init, then HXEXT_MpsInitialize); a recording
 * of the handle goes on as a handle with no instrument. 0; 301 station null
 * or not live (destroyed already). */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_Destroy(DZSIM_Station* station);

/* Sets a field from its text. Nothing changes on failure.
 * 0; 301 a null argument; 303 unknown name; 304 bad value; 305 fixed. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_SetField(DZSIM_Station* station, const char* name,
                                                  const char* value);

/* Sets a field from a number (as text with 17 significant digits). As
 * DZSIM_SetField; 304 also for eeprom, whose values are words. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_SetNumber(DZSIM_Station* station, const char* name,
                                                   double value);

/* Writes a field's value as text into buffer (at most bufferSize bytes
 * including the terminating zero). 0; 301 a null argument or bufferSize
 * below 1; 303 unknown name; 307 buffer too small. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetField(DZSIM_Station* station, const char* name,
                                                  char* buffer, int bufferSize);

/* Writes the name of field number index (0, 1, ...) into buffer; per-port
 * and per-segment fields are listed once per port and segment.
 * 0; 301 buffer null or bufferSize below 1; 304 index past the last field;
 * 307 buffer too small. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_FieldName(int index, char* buffer, int bufferSize);

/* Turns every fault kind off. 0; 301 station null. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ClearFaults(DZSIM_Station* station);

/* Hands out the station's tester handle, the pointer HXEXT_Init takes; the
 * first call builds the simulated tester (and, unless real_time is set,
 * installs the process's virtual clock). The handle is the station's.
 * 0; 301 a null argument; 399. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetTester(DZSIM_Station* station, duvedHndl** tester);

/* The level of 10 % PER (dBm) of DUT port 1..4 at a waveform segment: what
 * a receiver sweep should measure. 0; 301 a null argument; 304 port or
 * segment out of range. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetSensitivity(DZSIM_Station* station, int port,
                                                        int segment, double* dbm);

/* The process's clock (virtual or real, shared by every station and by
 * DIzevIzi), in milliseconds from a fixed start. 0; 301 a null argument. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ClockNow(DZSIM_Station* station, uint64_t* ms);

/* Moves the virtual clock forward by ms. 0; 301 station null; 306 the
 * clock is real; 304 the clock would pass 2^62 ms (it never goes back, and
 * is left as it was). */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ClockAdvance(DZSIM_Station* station, uint64_t ms);

/* Copies the tester handle's last capture of analyser vsa (0..3): at most
 * maxCount samples into real and imag (either may be null when maxCount is
 * 0); *length receives the number of samples the capture holds (0 before
 * any capture); maxCount 0 asks for that length only. 0; 301 a null
 * argument; 304 vsa out of range or maxCount negative; 307 more samples
 * than a maxCount above 0 (maxCount are copied). */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetCapture(DZSIM_Station* station, int vsa, double* real,
                                                    double* imag, int maxCount, int* length);

/* Recordings of a tester's conversation, and replays of them. A recording
 * wraps any tester handle (a simulated station's, or the tester library's on
 * a real station): hand its handle to HXEXT_Init in place of the wrapped one,
 * and every operation goes to the wrapped handle unchanged and is written to
 * the file as one flushed JSON line (format: recording/README.md). A replay
 * is a tester handle that answers from such a file, in order, on the virtual
 * clock.
 *
 *     DZSIM_Conversation* rec;
 *     DZSIM_RecordStart(tester, "station.jsonl", &rec);
 *     DZSIM_ConversationTester(rec, &handle);
 *     HXEXT_Init(handle); ... ; DZSIM_ConversationEnd(rec);
 *
 *     DZSIM_ReplayStart("station.jsonl", &replay);  ... the same calls ...
 *     DZSIM_ReplayDivergence(replay, report, sizeof report, &diverged);
 */
typedef struct DZSIM_Conversation DZSIM_Conversation;

/* Starts recording the conversation of tester (which stays the caller's
 * and must outlive the recording, unless it is a station's: destroying the
 * station leaves the recording answering as a handle with no instrument)
 * into the file at path, created or emptied. 0; 301 a null argument; 308 the file cannot be
 * written; 399. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_RecordStart(duvedHndl* tester, const char* path,
                                                     DZSIM_Conversation** recording);

/* Reads the recording at path for replay. 0; 301 a null argument; 309 the
 * file cannot be read or is refused (DZSIM_LastError names the line and
 * why, or the bound it passes); 399. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ReplayStart(const char* path, DZSIM_Conversation** replay);

/* The tester handle of a recording or a replay, for HXEXT_Init. It belongs
 * to the conversation. 0; 301 a null argument. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ConversationTester(DZSIM_Conversation* conversation,
                                                            duvedHndl** tester);

/* Whether a replay diverged (*diverged 1 or 0) and its report in buffer
 * ("" when it did not: position, expected and asked operation, one per
 * line); a recording never diverges. 0; 301 a null argument or bufferSize
 * below 1; 307 the buffer is too small (the report is cut). */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ReplayDivergence(DZSIM_Conversation* conversation,
                                                          char* buffer, int bufferSize,
                                                          int* diverged);

/* Allows a replay to end before the library asked for every recorded
 * operation (partial nonzero), or makes that a failure again (0, the
 * default). 0; 301 conversation null or not live; 304 a recording. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ReplayPartial(DZSIM_Conversation* conversation,
                                                       int partial);

/* Ends a recording (closing its file) or a replay and frees it, in every
 * case below. DIzevIzi lets go of the conversation's handle first
 * (HXEXT_Release); hand it another before using the library again.
 * 0; 301 null or not live (ended already); 308 a line of the recording
 * could not be written (it is incomplete); 310 a replay that did not
 * diverge but left recorded operations unasked (DZSIM_LastError says how
 * many), unless DZSIM_ReplayPartial allowed it. */
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ConversationEnd(DZSIM_Conversation* conversation);

/* Why the last call of this library failed; empty after a call that
 * succeeded. Owned by the library, valid until the next call. Never null. */
DIZEVIZI_SIM_API const char* DIZEVIZI_CALL DZSIM_LastError(void);

#ifdef __cplusplus
}
#endif

#endif /* DIZEVIZI_SIM_H */
