/*
 * DIzevIzi: multi-port switch test procedures on an RF tester handle.
 *
 * Every function here has C linkage, is exported under its plain name and
 * returns a 32-bit int code (0 = success) unless its comment says otherwise.
 * No function lets an exception reach the caller. The library keeps one
 * process-wide state and takes no locks: call it from one thread at a time.
 *
 * Return codes shared by the functions (HXEXT_CodeName and
 * HXEXT_CodeMeaning give each code's name and meaning from the library):
 *    0  success
 *    1  no output buffer, or it is too small (HXEXT_GetVersion)
 *    2  no tester handle (HXEXT_Init with null, HXEXT_MpsInitialize before Init)
 *    3  the switch hardware was not identified (HXEXT_MpsInitialize)
 *    4  the library is not initialised (HXEXT_Init has not succeeded)
 *    5  applying the tester settings failed, or the tester refused a mode
 *       command (the tester's own status is not passed on)
 *    6  a capture failed or produced no data
 *    8  the Zelb adapter could not be enabled
 *    9  the Zelb switch capture could not be set up
 *   10  the hardware is not a Zelb adapter, or it refused the attenuation
 *   11  the switch driver could not connect to the hardware
 *   12  the VSG port of the tester is switched off
 *   13  the switch refused the VSG wave or segment operation
 *   14  a sequence step could not be added, or got no identifier
 *   15  the PER test index is beyond the tests of the last run
 *   16  the number of PER tests is 0 or more than 30
 *   17  a PER test has more than 200 power steps
 *   18  all PER tests together have more than 256 power steps
 *   19  the highest power level is above what the attached model can produce
 *   20  the power range plus the spread of the port offsets is too wide
 *   21  a port attenuation could not be set, or its gain error not read
 *   22  a DUT port power-level offset is out of range (magnitude above 6 dB)
 *   23  a TX capture is already initiated
 *   24  no TX capture was initiated
 *   25  an argument nobody can play: a negative packet count, a segment
 *       outside 0..31, a DUT port mask with no port or a bit above port 4,
 *       a trigger level, frequency, gain or attenuation that is not a finite
 *       number, a TX step level outside -150..60 dBm, a TX capture time or
 *       capture count of 0 or less. Refused before anything is sent; nothing
 *       changes (but a refused HXEXT_MpsTxSequenceBuild clears the last build)
 *   26  no TX sequence is built: the last HXEXT_MpsTxSequenceBuild was
 *       refused (HXEXT_MpsInitiateCapture)
 *   27  a run of receiver rounds is open (HXEXT_MpsRxRoundsBegin): every
 *       function that drives the instrument other than the receiver sweeps'
 *       played rounds returns it first and sends nothing; so does
 *       HXEXT_MpsRxRoundsBegin while one is open
 * 1115  the receive sequence did not play the plan: it did not finish in
 *       its time, or a step sent another packet count than planned (fewer or
 *       more: a stale read-back of an earlier sequence, or a sequence that
 *       went on). The counters read back are stored all the same; such a
 *       step is stored as not measured (0 sent, PER 100 %)
 * 1116  the switch could not regulate some steps of the receive sequence to
 *       their levels (their rows of its power regulation table are invalid):
 *       the other steps were played and measured; those steps are stored as
 *       not measured (0 packets, PER 100 %). Returned after the counters are
 *       stored; when no step could be regulated the sweep plays nothing and
 *       gives -113
 * -200  an exception was caught at the library boundary: the library's own,
 *       or anything the tester library threw from one of its operations
 *  <0   otherwise: a switch-layer code passed through unchanged; its text is
 *       kept by the switch driver's error state:
 *         -1  the step table is full, no step was added
 *       -100  an argument is out of range (port, frequency, gain, step, ...),
 *             or a number for a command is not finite (nothing is sent)
 *       -101  a buffer is null, or the switch has no tester handle
 *       -102  not connected, or connecting failed
 *       -103  no switch driver exists (HXEXT_MpsInitialize has not created one)
 *       -104  the driver or its sequence could not be created, or the
 *             instrument rejected a downloaded step table
 *       -105  a text buffer is shorter than the stored text
 *       -106  the VSG port of the tester is neither LEFT nor RIGHT
 *       -107  a wait of the switch timed out
 *       -108  (not used)
 *       -109  the step does not fit the sequence type
 *       -110  the sequence frequency is missing or not set
 *       -111  setting a step level failed
 *       -112  setting a step trigger level failed
 *       -113  reading a middleware (power regulation) table failed, or a step
 *             has no valid row in it
 *       -114  loading the waveform or the command file failed
 *       -115  the instrument refused a command or a tester operation (a
 *             non-zero status, or status 0 with a reply that starts with
 *             "ERROR"), or answered a read-back with an empty, short or
 *             garbled table, or with a value that is no complete number; an
 *             attenuator-box setup answered without its four indices and
 *             four gain errors as numbers (a box gain beyond 0..-127.5 dB is
 *             sent as the nearest the box plays, not refused)
 *   100  the switch operation is not supported by the attached model
 *        (passed through like the negative codes)
 *       A firmware status or reply the switch driver cannot use comes back
 *       as one of these codes (most often -115, or -104 for a download).
 *
 * A failure never reads as a measurement. A sweep or capture that fails
 * after it has created its sequence still cleans up (stop, collect what was
 * played, delete, leave the sequence mode, reset) and returns the code of
 * the first failure; its results are then those read back, with PER 100 %
 * for a step that was not measured. A failed setter writes NaN into its
 * measured output.
 *
 * Order of the checks: each function's comment lists its codes in the order
 * it checks them; the first that applies is returned. In particular, the
 * procedures that need HXEXT_Init give 4 before they look at null arrays or
 * outputs, and the PER readers give 15 before they look at null outputs.
 *
 * Calling from other languages: on Windows the functions use the C calling
 * convention (__cdecl; ctypes.CDLL, C# CallingConvention.Cdecl, LabVIEW
 * "C" calling convention). `bool` is one byte, `int` 32 bits, `double` IEEE
 * 64 bits. The tester handle is an opaque pointer obtained from the tester
 * library.
 */
#ifndef DIZEVIZI_H
#define DIZEVIZI_H

/* The library version, major.minor.patch.tweak as in the first line of
 * HXEXT_GetVersion. The major number changes only when the binary interface
 * does (it is the Linux library's soname, libDIzevIzi.so.1); a program built
 * against 1.x runs with any later 1.y. DIZEVIZI_VERSION orders versions in
 * the preprocessor: #if DIZEVIZI_VERSION >= DIZEVIZI_VERSION_OF(1, 8, 73, 1). */
#define DIZEVIZI_VERSION_MAJOR 1
#define DIZEVIZI_VERSION_MINOR 8
#define DIZEVIZI_VERSION_PATCH 73
#define DIZEVIZI_VERSION_TWEAK 1
#define DIZEVIZI_VERSION_STRING "1.8.73.1"
#define DIZEVIZI_VERSION_OF(major, minor, patch, tweak) \
    ((major)*1000000L + (minor)*10000L + (patch)*100L + (tweak))
#define DIZEVIZI_VERSION                                                                        \
    DIZEVIZI_VERSION_OF(DIZEVIZI_VERSION_MAJOR, DIZEVIZI_VERSION_MINOR, DIZEVIZI_VERSION_PATCH, \
                        DIZEVIZI_VERSION_TWEAK)

#ifdef __cplusplus
class duvedHndl;
#else
#include <stdbool.h>
typedef struct duvedHndl duvedHndl;
#endif

/* DIZEVIZI_API: exported when building the library, imported by callers. */
#if defined(_WIN32)
#if defined(DIZEVIZI_BUILD)
#define DIZEVIZI_API __declspec(dllexport)
#else
#define DIZEVIZI_API __declspec(dllimport)
#endif
#else
#define DIZEVIZI_API __attribute__((visibility("default")))
#endif

/* DIZEVIZI_CALL: the calling convention of every exported function. */
#if defined(_WIN32)
#define DIZEVIZI_CALL __cdecl
#else
#define DIZEVIZI_CALL
#endif

/* Return codes of the HXEXT_* functions (the table above). */
enum {
    HXEXT_SUCCESS = 0,
    HXEXT_ERROR_NO_BUFFER = 1,
    HXEXT_ERROR_NO_TESTER = 2,
    HXEXT_ERROR_HW_NOT_IDENTIFIED = 3,
    HXEXT_ERROR_NOT_INITIALISED = 4,
    HXEXT_ERROR_TESTER_SETTINGS = 5,
    HXEXT_ERROR_CAPTURE = 6,
    HXEXT_ERROR_ZELB_ENABLE = 8,
    HXEXT_ERROR_ZELB_SETUP = 9,
    HXEXT_ERROR_NOT_ZELB = 10,
    HXEXT_ERROR_CONNECT = 11,
    HXEXT_ERROR_VSG_PORT_OFF = 12,
    HXEXT_ERROR_VSG_WAVE = 13,
    HXEXT_ERROR_STEP_ADD = 14,
    HXEXT_ERROR_TEST_INDEX = 15,
    HXEXT_ERROR_TEST_COUNT = 16,
    HXEXT_ERROR_STEPS_PER_TEST = 17,
    HXEXT_ERROR_STEPS_TOTAL = 18,
    HXEXT_ERROR_LEVEL_TOO_HIGH = 19,
    HXEXT_ERROR_RANGE_TOO_WIDE = 20,
    HXEXT_ERROR_PORT_ATTENUATION = 21,
    HXEXT_ERROR_PORT_OFFSET = 22,
    HXEXT_ERROR_CAPTURE_ACTIVE = 23,
    HXEXT_ERROR_NO_CAPTURE = 24,
    HXEXT_ERROR_UNPLAYABLE = 25,
    HXEXT_ERROR_NOT_BUILT = 26,
    HXEXT_ERROR_ROUNDS_OPEN = 27,
    HXEXT_ERROR_RX_SEQ_TIMEOUT = 1115,
    HXEXT_ERROR_STEPS_UNREGULATED = 1116,
    /* Outside the switch-layer range, never mistaken for a passed-through
     * switch code. */
    HXEXT_ERROR_INTERNAL = -200
};

/* Switch-layer codes passed through unchanged (the table above). */
enum {
    RUVOR_SUCCESS = 0,
    RUVOR_NOT_SUPPORTED = 100,
    RUVOR_ERROR_STEP_TABLE_FULL = -1,
    RUVOR_ERROR_INVALID_ARGUMENT = -100,
    RUVOR_ERROR_NULL_POINTER = -101,
    RUVOR_ERROR_NOT_CONNECTED = -102,
    RUVOR_ERROR_NO_DRIVER = -103,
    RUVOR_ERROR_CREATE_FAILED = -104,
    /* The same code: a rejected download leaves no sequence to play. */
    RUVOR_ERROR_DOWNLOAD_REJECTED = -104,
    RUVOR_ERROR_BUFFER_TOO_SMALL = -105,
    RUVOR_ERROR_VSG_PORT = -106,
    RUVOR_ERROR_TIMEOUT = -107,
    RUVOR_ERROR_STEP_TYPE = -109,
    RUVOR_ERROR_SEQ_FREQUENCY = -110,
    RUVOR_ERROR_STEP_LEVEL = -111,
    RUVOR_ERROR_STEP_TRIGGER = -112,
    RUVOR_ERROR_MW_TABLE = -113,
    RUVOR_ERROR_WAVE_LOAD = -114,
    RUVOR_ERROR_INSTRUMENT = -115
};

/* Model types of HXEXT_MpsInitialize. */
enum {
    HXEXT_MODEL_NONE = 0,
    HXEXT_MODEL_PB = 1,
    HXEXT_MODEL_ET = 2,
    HXEXT_MODEL_ZELB = 3,
    HXEXT_MODEL_MIMO = 4 /* four-port MIMO hardware */
};

/* Port identifiers (tester port codes) of the port arguments. */
enum { RUVOR_PORT_OFF = 1, RUVOR_PORT_1 = 2, RUVOR_PORT_2 = 3, RUVOR_PORT_3 = 6, RUVOR_PORT_4 = 7 };

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library frame ---------------------------------------------------- */

/* Stores the tester handle every later call works on, marks the library
 * initialised and creates the timer and logger "DIZEVIZI" once.
 * 0; 2 if tester is null (the previous handle stays). */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_Init(duvedHndl* tester);

/* Lets go of a tester handle before its owner frees it: call it while the
 * handle still exists. The library then keeps no pointer to tester: when it
 * is the handle of HXEXT_Init, the library is no longer initialised (4 and
 * 2 as before HXEXT_Init, an initiated TX capture is forgotten); when the
 * switch driver was connected through it, the driver is freed without a
 * word to the hardware (detect again on the next handle). The PER results
 * stay readable. 0 the library held tester and let go of it; 2 tester is
 * null or the library did not hold it (nothing changes). */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_Release(duvedHndl* tester);

/* Writes the two version lines (67 characters, each ending in a line
 * break) into buffer, never more than bufferSize bytes including the
 * terminating zero. 0; 1 if buffer is null or too small (then the text is
 * cut and terminated when bufferSize >= 1). */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_GetVersion(char* buffer, int bufferSize);

/* Returns the last error text of the tester handle (owned by the handle);
 * before a successful HXEXT_Init a static empty text. Never null. */
DIZEVIZI_API char* DIZEVIZI_CALL HXEXT_GetDUvedHndlLastErrMsg(void);

/* Debug switch: nonzero makes the TX capture recreate its sequence inside
 * the receive sequence; 0 turns it off. Returns 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_EnableVsaSequenceInVsgSequence(int enable);

/* Debug switch: routes the VSG into the VSA during TX captures. Cannot be
 * turned off again. Returns 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_EnableLoopbackTest(void);

/* Debug switch: nonzero keeps the instrument in sequence mode between
 * runs. Returns 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_KeepVsaVsgInSequenceMode(int keep);

/* Creates the timer and logger "DIZEVIZI" if they do not exist yet; needs no
 * tester handle. Returns 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_StartDIzevIziTimer(void);

/* Clears the history of the library's timer (the timer stays). Returns 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_StopDIzevIziTimer(void);

/* Prints the table of timed steps (count, total, mean per label) on standard
 * output. The timer keeps only the 4096 most recent durations (the oldest
 * are forgotten first), and the table covers those. Returns 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ReportTimerDurations(void);

/* ---- Hardware detection ----------------------------------------------- */

/* Identifies the switch hardware behind the tester, creates its driver and
 * connects it. *modelTypeOut receives the model type (HXEXT_MODEL_*: 0 none,
 * 1 PB, 2 ET, 3 Zelb, 4 four-port MIMO); serialBuffer (may be null) receives the
 * hardware serial number, at most serialBufferSize bytes including the
 * terminating zero: a buffer too small gets the serial cut and terminated,
 * and the result is still that of the detection. An empty text when the
 * serial number could not be read; untouched when the tester's version text
 * identified a PB switch.
 * Detection forgets a sequence mode a sweep kept entered.
 * Checks in order: 1 modelTypeOut is null (nothing is done); 2 no tester
 * handle; 3 hardware not identified; 11 connection failed, or the switch
 * refused its marker mode after connecting; else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsInitialize(int* modelTypeOut, char* serialBuffer,
                                                   int serialBufferSize);

/* ---- Receiver PER sweeps ---------------------------------------------- */

/* Generic receiver PER sweep over testCount entries (1..30). Per entry i:
 * waveform segment, start/stop level (dBm), step (dB, magnitude), packets per
 * step (packetCount[0] = 0: continuous output, then powerLevelStep[0] is set
 * to 0.0) and a mask of DUT ports (bits 0..3). Results: HXEXT_MpsGetRxPerResults.
 * Checks in order: 4; 16; 1 a null array; 25 (a negative packet count, a
 * segment outside 0..31, a mask of 0 or with a bit above 3; nothing
 * changes); 17 (also a level or step that is not a finite number); 18; 19;
 * 20. Then the run: 12 (continuous output, VSG port off); 21 (a port gain
 * refused); 5 a tester setting failed; 14; a switch code (-104 also when the
 * switch creates no sequence; on the MIMO and Zelb a refused or spoiled box
 * setup of a step gives 14); after the start, 1115 (no end within 30 s, or a
 * step sent another count than planned, stored as not measured) or the code
 * of a failing result getter, returned after the counters are stored. The clean-up after a
 * failure still runs; the first failure's code is returned. 0 otherwise. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer(const int* segmentNumber,
                                              const double* startPowerLevel,
                                              const double* stopPowerLevel, double* powerLevelStep,
                                              const int* packetCount, const int* dutPortMask,
                                              int testCount);

/* Reads the results of test entry testIndex of the last sweep: per step k,
 * the level at each DUT port (portPowerLevel[k][0..3], -999.0 for a port that
 * took no part), packets sent and received and the PER in percent.
 * *stepCount receives the number of steps (arrays hold up to 200). A step
 * never measured reads 0 packets and PER 100 %, also before any sweep.
 * Checks in order: 15 testIndex out of range; 1 a null output (nothing
 * written); else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsGetRxPerResults(int testIndex, double (*portPowerLevel)[4],
                                                        int* packetsSent, int* packetsReceived,
                                                        double* perPercent, int* stepCount);

/* As HXEXT_MpsGetRxPerResults for the PB sweep, with the two result powers of
 * each step; port levels are target level plus gain error. 15, 1, 0 as
 * above. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsGetRxPerResults_PB(
    int testIndex, double (*portPowerLevel)[4], int* packetsSent, int* packetsReceived,
    double* resultPower1, double* resultPower2, double* perPercent, int* stepCount);

/* As HXEXT_MpsGetRxPerResults for the ET sweep, with the two result powers of
 * each step. 15, 1, 0 as above. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsGetRxPerResults_ET(
    int testIndex, double (*portPowerLevel)[4], int* packetsSent, int* packetsReceived,
    double* resultPower1, double* resultPower2, double* perPercent, int* stepCount);

/* Clears the PER plan and results (PER back to 100 %). Returns 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsResetRxPerResults(void);

/* Sets the power-level offsets of DUT ports 1..4 (dB, each within +-6.0).
 * 0; 22 an offset out of range or not a number (no offset changes). */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsSetDutPortPowerLevelOffset(double offset1, double offset2,
                                                                   double offset3, double offset4);

/* Receiver PER sweep for the PB switch: one DUT port identifier per entry,
 * the trigger level for the sequence (dBm) and the free-running form.
 * Results: HXEXT_MpsGetRxPerResults_PB. Checks in order: 4; 16; 1; 25 (as
 * HXEXT_MpsRxPer, with a trigger level that is not a finite number instead
 * of the mask check); 17..20. Then the run: 5; a switch code; 14; with the
 * debug switch of HXEXT_DBG_EnableVsaSequenceInVsgSequence the codes of
 * HXEXT_MpsInitiateCapture and HXEXT_MpsFinishCapture; after the start,
 * 1115 when the transmission has not ended within 30 ms per packet of every
 * measured step of every entry (the free-running form is stopped then
 * without an error) or a step sent another count than planned (fewer or
 * more; such a step, and every step of a read-back that failed, is stored as
 * not measured), or the code of a failing result getter; both returned after
 * the counters are stored.
 * The clean-up after a failure still runs and leaves the sequence mode; the
 * first failure's code is returned. 0 otherwise. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer_PB(const int* segmentNumber,
                                                 const double* startPowerLevel,
                                                 const double* stopPowerLevel,
                                                 double* powerLevelStep, const int* packetCount,
                                                 const int* dutPort, int testCount,
                                                 double triggerLevelDbm, bool freeRunning);

/* Receiver PER sweep for the ET switch. triggerLevelMin (may be null)
 * receives the lowest usable trigger level. With freeRunning the call
 * returns once the sequence runs; end it with HXEXT_MpsRxPer_Stop_ET.
 * Results: HXEXT_MpsGetRxPerResults_ET. Checks in order: 4; 16; 1; 25 (as
 * HXEXT_MpsRxPer, with a trigger level that is not a finite number instead
 * of the mask check); 17; 18; 20. Then the run: 12; 21; 5; 14; a switch
 * code (-115 from the load when the box refused a regulation setup or
 * answered it without its numbers); 1115 and a failing getter's code as
 * HXEXT_MpsRxPer; the clean-up
 * after a failure still runs and the first failure's code is returned.
 * 19 when the plan exceeded the model's maximum level but ran without a
 * failure; 0 otherwise. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer_ET(
    const int* segmentNumber, const double* startPowerLevel, const double* stopPowerLevel,
    double* powerLevelStep, const int* packetCount, const int* dutPort, int testCount,
    double triggerLevelDbm, double* triggerLevelMin, bool freeRunning);

/* Ends a free-running ET sweep: resets the switch sequence and returns the
 * switch's code. May be called at any time; inside a run of receiver rounds
 * the next round then starts afresh (reset and enter). */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer_Stop_ET(void);

/* Opens a run of receiver rounds: consecutive sweeps on one switch that keep
 * the set-up which does not change between them, for callers that play many
 * short sweeps (an adaptive search). While the run is open, the sequence
 * paths of HXEXT_MpsRxPer, HXEXT_MpsRxPer_PB and HXEXT_MpsRxPer_ET (not its
 * free-running form) play as rounds: the first round resets and enters the
 * receive-sequence mode as a sweep does but leaves it entered at its end;
 * the later rounds skip the reset and the enter, and on the box hardware
 * (ET, MIMO, Zelb) also a box tuning to the frequency it is tuned to and a
 * trigger DAC setting to the voltage it holds. Everything else of a round
 * (steps, their gain offsets, the table download, the start, the stop and
 * read-back, the results and their readers, the codes) is as in a single
 * sweep. The playback wait polls every pollMs (1..50 ms) for up to 30 s
 * where the sweep waits 600 polls 50 ms apart; the PB's packet budget stays.
 * A round that fails leaves the sequence mode as a failing sweep does; the
 * run stays open and the next round starts afresh. While the run is open
 * every other function that drives the instrument returns 27 and sends
 * nothing, the sweeps' continuous output and the ET's free-running form
 * included (after the sweep's check 4); readers, facts, codes, version, the
 * timer and the debug switches work as always. HXEXT_Init, HXEXT_Release and
 * HXEXT_MpsRxRoundsEnd close the run (the first two without a word to the
 * hardware). Sends nothing. Checks in order: 4 not initialised; 25 pollMs
 * outside 1..50; 27 a run is already open; else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxRoundsBegin(int pollMs);

/* Ends the run of receiver rounds. When its last round left the
 * receive-sequence mode entered, leaves it as a single sweep of that form
 * ends (the PB and ET sweeps exit, then every form resets the switch). The
 * run is closed in any case. 0, or the first failing switch code; 0 and
 * nothing sent when no run is open or its last round left nothing entered. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxRoundsEnd(void);

/* ---- Attenuation and CW output ---------------------------------------- */

/* ET switch: sets frequency (MHz) and gain of one port (RUVOR_PORT_1 = 2 or
 * RUVOR_PORT_2 = 3); *gain holds the gain to set on entry and the gain error
 * minus the gain read back on return (0.0 on other models).
 * Checks in order: 4 not initialised; 2 no tester handle; 1 gain is null;
 * 25 freqMHz or *gain is not a finite number (nothing sent, *gain = NaN);
 * 21 the box refused (also an invalid port) or a read failed (*gain = NaN);
 * else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsSetAttn(double freqMHz, int port, double* gain);

/* Prepares a continuous output at powerLevel (dBm) on all four DUT ports and
 * records it as entry 0, step 0 of the PER results. The two int arguments
 * take no part. Checks in order: 4 not initialised; 21 powerLevel is not a
 * finite number (nothing set); 21 a port gain could not be set or its gain
 * error not read (every port is still tried); else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsSetVsgCW(int reserved1, int reserved2, double powerLevel);

/* ---- Transmitter capture sequence ------------------------------------- */

/* Describes the steps (up to 128; more are cut, 0 or fewer make an empty
 * sequence) of the next TX captures: per step the expected level (dBm),
 * capture time (us), gain code, step control and capture count; the VSA port
 * and the trigger level (dBm). Nothing is sent to the hardware.
 * Checks in order: 1 an array is null while steps are given; 25 the trigger
 * level is not a finite number, or a step kept has a level outside
 * -150..60 dBm (NaN, infinite), a capture time or a capture count of 0 or
 * less; either clears the last build (no steps, no port, no gain offsets),
 * so HXEXT_MpsInitiateCapture gives 26 until a build succeeds; else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsTxSequenceBuild(const double* powerLevelDbm,
                                                        const int* captureTimeUs,
                                                        const int* gainCode, const int* stepControl,
                                                        const int* captureCount, int stepCount,
                                                        int port, double triggerLevelDbm);

/* Loads and starts the TX capture sequence. Checks in order: 23 a capture
 * is already initiated (nothing changes); 2 no tester handle; 26 the last
 * HXEXT_MpsTxSequenceBuild was refused (nothing is sent). Then the run,
 * which stops at the first failure, arms nothing after it, deletes the
 * sequence it made and leaves a sequence mode it entered: 5 a tester
 * setting or mode command failed; a switch code (-103 without a driver,
 * -104 no sequence or a rejected step table); 14 a step refused or without
 * identifier; 6 the capture could not be armed. 0 otherwise; only then is
 * the capture initiated. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsInitiateCapture(void);

/* Waits for the TX capture to end; the samples are then in the tester
 * handle's capture data. Checks in order: 24 none was initiated; 2 no
 * tester handle. Every step of the finish runs; the first failure's code is
 * returned: 6 the capture did not complete, or its samples are not all
 * finite numbers; 5 a mode command was refused; a switch code (-104 also
 * when a sequence the debug switch of HXEXT_DBG_EnableVsaSequenceInVsgSequence
 * makes again is not made, as in the initiation). The capture
 * is ended all the same. 0 otherwise. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsFinishCapture(void);

/* Copies the per-step gain offsets of the last TX capture (at most maxCount
 * values, and no more than the steps of the last build) into gainError:
 * the gain between the DUT port and the analyser, so that a step's captured
 * power minus its offset is the DUT's power (on MIMO and Zelb the box
 * channel's gain as played plus its reported error).
 * 0; 1 gainError is null while values are to be copied. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_DBG_GetVsaSequenceStepGainError(double* gainError,
                                                                     int maxCount);

/* ---- Single capture and VSG playback ---------------------------------- */

/* One VSA capture at the expected level (dBm), capture length (s), trigger
 * type, capture parameter and capture type (1: the data is not checked); on
 * the ET model corrected for the attenuator box on the port of the last
 * HXEXT_MpsTxSequenceBuild (before any build no port is named and the
 * capture is not corrected): the box channel is set to -15 dB and the
 * samples are scaled by the inverse of its gain as read back plus its
 * reported error, so that they show the DUT's power. On the aux port (4) the level goes to the aux
 * settings. The settings are applied only when one changed.
 * Checks in order: 2 no tester handle; 6 the capture length is not a number
 * (nothing is touched); on the ET the switch code of a box call that failed
 * (nothing is captured); 5 applying the settings failed (the handle keeps
 * the settings that were in effect, so the next capture applies them
 * again); 6 the capture failed, gave no data, or gave samples that are not
 * finite numbers (also with capture type 1); else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_VsaSingleCapture(double rfAmplDbm, double samplingTimeSec,
                                                      int triggerType, double captureParam,
                                                      int captureType);

/* Loads a multi-segment waveform into the VSG through the switch, after
 * sending the command file line by line. Checks in order: 4 not
 * initialised; 12 VSG port off; 1 waveFileName is null; 13 the switch
 * refused (its own code stays in the switch's error state); else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_LoadMultiSegmentWaveFile(char* waveFileName,
                                                              char* commandFileName);

/* Plays a segment (0..31) of the loaded waveform count times.
 * Checks in order: 4 not initialised; 12 VSG port off; 13 the switch
 * refused; else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_VsgSingleSegmentPlay(unsigned segment, int count);

/* Stops the segment playback. 0; 4 not initialised; 13 the switch refused. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_VsgSingleSegmentStop(void);

/* ---- Zelb multi-port test adapter ------------------------------------- */

/* Captures over the ports of portList (portCount entries, at most 256)
 * through the Zelb adapter, captureTimeSec per port, corrected by the
 * adapter's attenuation when it needs it: the samples of the first four port
 * segments get back their port's attenuation beyond the nominal 17 dB (they
 * read as through 17 dB), later segments are not corrected.
 * Checks in order: 4 not initialised; 1 portList is null while ports are
 * given; 9 more than 256 ports (nothing is done); 11 the last
 * HXEXT_MpsInitialize identified the hardware but could not connect it
 * (nothing is done: whether the samples need the correction is not known);
 * 8 adapter not enabled; 9 no port list could be made; 5 captureTimeSec is
 * not a number, or the tester settings failed (the capture time in effect
 * stays in the handle); 9 switch capture not set up; 10 the adapter's
 * attenuation could not be read (the samples stay as captured); 6 no
 * capture data, or samples that are not finite numbers; else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbSetupSwitchCapture(int testParam, double captureTimeSec,
                                                            const int* portList, int portCount);

/* Writes the adapter's serial number into buffer (at most bufferSize bytes
 * including the terminating zero). Checks in order: 4 not initialised;
 * 2 no tester handle; 10 not a Zelb adapter; 1 buffer null or bufferSize 0
 * or less, or the buffer too small (it then holds the serial cut and
 * terminated); else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbGetSerialNumber(char* buffer, int bufferSize);

/* Sets the attenuation (dB) of one adapter port and reads its gain error
 * (dB) into *gainErrorDb. Checks in order: 4 not initialised; 2 no tester
 * handle; 10 not a Zelb adapter; 1 gainErrorDb is null; 25 attenuationDb is
 * not a finite number (nothing sent); 10 the adapter refused (also an
 * invalid port) or the gain error could not be read. On 25 and the second
 * 10, *gainErrorDb is NaN. Else 0. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbSetAtta(int port, double attenuationDb,
                                                 double* gainErrorDb);

/* Switches the adapter's debug output on or off. 0; 4 not initialised. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ZelbPrintDebug(bool enable);

/* ---- Model facts and codes --------------------------------------------- */

/* What the library knows of each model type and of its receiver sweeps, and
 * the name and meaning of every code, for callers that would otherwise keep
 * their own copies. None of these needs HXEXT_Init, none touches the
 * hardware, and each answers the same at every call. Texts are static and
 * owned by the library (never null, never to be freed: C# reads them with
 * Marshal.PtrToStringAnsi from an IntPtr result, LabVIEW as a C string
 * pointer); everything else is a plain int or double. */

/* Receiver sweeps of HXEXT_ModelRxSweep and HXEXT_RxSweepFact: the
 * procedure a model's PER sweeps run with, and the reader of its results. */
enum {
    HXEXT_RX_SWEEP_GENERIC = 0, /* HXEXT_MpsRxPer, HXEXT_MpsGetRxPerResults;
                                   entries hold DUT port masks */
    HXEXT_RX_SWEEP_PB = 1,      /* HXEXT_MpsRxPer_PB, HXEXT_MpsGetRxPerResults_PB;
                                   entries hold port identifiers */
    HXEXT_RX_SWEEP_ET = 2       /* HXEXT_MpsRxPer_ET, HXEXT_MpsGetRxPerResults_ET;
                                   entries hold port identifiers */
};

/* Facts of a receiver sweep (HXEXT_RxSweepFact), all whole numbers. A caller
 * that splits a long plan into sweeps needs them: a sweep fits when it keeps
 * the limits and its playback ends within the wait. */
enum {
    HXEXT_RX_FACT_MAX_ENTRIES = 0,     /* entries of one sweep (30) */
    HXEXT_RX_FACT_MAX_ENTRY_STEPS = 1, /* power steps of one entry (200) */
    HXEXT_RX_FACT_MAX_STEPS = 2,       /* power steps of all entries (256) */
    /* Sequence steps the switch holds, lead steps included: 128 on the PB
     * switch, 256 on the box hardware. */
    HXEXT_RX_FACT_SEQUENCE_STEPS = 3,
    /* Packets of the step played before the first step of each entry
     * (0: none); the free-running PB sweep plays none. */
    HXEXT_RX_FACT_LEAD_PACKETS = 4,
    /* 1: the whole sweep is routed to the port of its first entry, so all
     * entries of one sweep should address one DUT port. */
    HXEXT_RX_FACT_ONE_PORT = 5,
    /* 1: HXEXT_DBG_KeepVsaVsgInSequenceMode keeps the switch in sequence
     * mode from this sweep to the next, which then skips its set-up. */
    HXEXT_RX_FACT_KEEPS_SEQUENCE_MODE = 6,
    /* The wait for the end of the playback: WAIT_POLLS polls, each followed
     * by a sleep of POLL_SLEEP_MS; or, where BUDGET_MS_PER_PACKET is not 0,
     * a budget of that many ms per packet of every measured step of every
     * entry, of which each poll counts BUDGET_MS_PER_POLL plus the duration
     * of the sequence start (ms), polling until the budget is used up. */
    HXEXT_RX_FACT_WAIT_POLLS = 7,
    HXEXT_RX_FACT_POLL_SLEEP_MS = 8,
    HXEXT_RX_FACT_BUDGET_MS_PER_PACKET = 9,
    HXEXT_RX_FACT_BUDGET_MS_PER_POLL = 10,
    /* Inside a run of receiver rounds (HXEXT_MpsRxRoundsBegin): the poll
     * periods it takes (ms), and the longest wait for the end of a round's
     * playback (ms; 0 where the packet budget waits instead), which a round
     * polls for 30000 / pollMs times. */
    HXEXT_RX_FACT_ROUND_POLL_MS_MIN = 11,
    HXEXT_RX_FACT_ROUND_POLL_MS_MAX = 12,
    HXEXT_RX_FACT_ROUND_WAIT_MS = 13
};

/* Number of model types: they run from 0 to HXEXT_ModelTypeCount() - 1. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelTypeCount(void);

/* Short name of a model type ("none", "PB", "ET", "Zelb", "MIMO"), the
 * words a caller can name constants after; "unknown" outside the table. */
DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_ModelName(int modelType);

/* What a model type is, for people ("ET switch", "four-port MIMO
 * hardware", ...); "unknown" outside the table. */
DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_ModelDescription(int modelType);

/* DUT ports the model's switch serves (2 on the PB and ET, 4 on the box
 * hardware, 0 for none and outside the table). */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelPortCount(int modelType);

/* Port identifier (RUVOR_PORT_*) of DUT port dutPort (1 ..
 * HXEXT_ModelPortCount) of the model: the value the port arguments take.
 * -100 for a port the model does not have. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelPortId(int modelType, int dutPort);

/* 1 when an attenuator box sets a gain per DUT port of the model (the
 * generic sweep and HXEXT_MpsSetVsgCW set them), 0 when its DUT ports get
 * the VSG level as it is or outside the table. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelHasPortGains(int modelType);

/* The receiver sweep (HXEXT_RX_SWEEP_*) the model's PER sweeps run with;
 * -100 outside the table. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_ModelRxSweep(int modelType);

/* Highest level (dBm) a receiver plan may ask for at a DUT port of the
 * model: above it the sweeps give 19. NaN outside the table. */
DIZEVIZI_API double DIZEVIZI_CALL HXEXT_ModelMaxLevel(int modelType);

/* Widest span (dB) of a plan's levels plus the spread of the DUT port
 * offsets the model can play: beyond it the sweeps give 20. NaN outside the
 * table. */
DIZEVIZI_API double DIZEVIZI_CALL HXEXT_ModelLevelSpan(int modelType);

/* A fact (HXEXT_RX_FACT_*) of a receiver sweep (HXEXT_RX_SWEEP_*); -100 for
 * a sweep or fact that does not exist. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_RxSweepFact(int sweep, int fact);

/* The most steps HXEXT_MpsTxSequenceBuild builds (128): it builds the first
 * that many of a longer list. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_TxSequenceMaxSteps(void);

/* Name of a code of the tables above ("HXEXT_ERROR_NOT_INITIALISED",
 * "RUVOR_ERROR_TIMEOUT", ...; -104 reads "RUVOR_ERROR_CREATE_FAILED"), or
 * "HXEXT_UNKNOWN_CODE" for a code the library does not return. */
DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_CodeName(int code);

/* What a code means, one line; "a code the library does not return" for a
 * code outside the tables. */
DIZEVIZI_API const char* DIZEVIZI_CALL HXEXT_CodeMeaning(int code);

/* Copies the codes of the tables, in table order, into codes (at most
 * maxCount; codes may be null when maxCount is 0) and returns how many
 * the tables hold. */
DIZEVIZI_API int DIZEVIZI_CALL HXEXT_CodeList(int* codes, int maxCount);

#ifdef __cplusplus
}
#endif

#endif /* DIZEVIZI_H */
