// Stand-in for the tester-control library's handle: the members and the
// operations the switch library relies on. The base class is a handle with no
// instrument behind it: every operation fails and sets lastErrorText. The
// simulator and the test doubles derive from it.
#pragma once

#include <cstddef>

#include "duved_export.h"

enum HXV_PORT_ENUM {
    HXV_PORT_OFF = 1,
    HXV_PORT_LEFT = 2,
    HXV_PORT_RIGHT = 3,
    HXV_PORT_AUX = 4,
};

enum HXV_CAPTURE_TYPE_ENUM {
    HXV_CAPTURE_NORMAL = 0,
    HXV_CAPTURE_NO_DATA_CHECK = 1,
};

enum HXV_DC_CONT_ENUM {
    HXV_DC_NON_BLOCKING = 33,
    HXV_DC_WAIT_FOR_TRIGGER = 34,
};

struct DuvedVsaPort {
    int enabled = 0;
    int port = HXV_PORT_LEFT;
    double rfAmplDb = 0.0;  // expected level, dBm
    double auxAmplDb = 0.0;
    double auxGainDb = 0.0;
};

struct DuvedVsaSettings {
    double rfFreqHz = 2412e6;
    double freqShiftHz = 0.0;
    double samplingTimeSec = 0.0;
    double singleCaptureParam = 0.0;
    int triggerType = 0;
    double triggerLevelDb = 0.0;
    double triggerDelaySec = 0.0;
    int vsaMode = 0;
    DuvedVsaPort* vsaPort = nullptr;
};

struct DuvedVsgPort {
    int enabled = 0;
    int port = HXV_PORT_LEFT;
    double rfGainDb = 0.0;  // output level, dBm
};

struct DuvedVsgSettings {
    double rfFreqHz = 2412e6;
    int vsgMode = 0;
    int waveLoaded = 0;
    DuvedVsgPort* vsgPort = nullptr;
};

// Capture data of the four VSAs; arrays are owned by the handle.
struct DuvedCaptureData {
    int length[4] = {0, 0, 0, 0};
    double* real[4] = {nullptr, nullptr, nullptr, nullptr};
    double* imag[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Record handed to ZelbSetupSwitchCapture. Its byte offsets are part of the
// tester library's interface and are the same on 32- and 64-bit builds.
#pragma pack(push, 4)
struct ZELB_TX_TEST {
    double rfFreqHz;
    double captureTimeUs;
    double rfAmplDb;
    int mode;
    int testParam;
    int reserved;
    int* portList;
};
#pragma pack(pop)
static_assert(offsetof(ZELB_TX_TEST, captureTimeUs) == 8, "ZELB_TX_TEST layout");
static_assert(offsetof(ZELB_TX_TEST, rfAmplDb) == 16, "ZELB_TX_TEST layout");
static_assert(offsetof(ZELB_TX_TEST, mode) == 24, "ZELB_TX_TEST layout");
static_assert(offsetof(ZELB_TX_TEST, testParam) == 28, "ZELB_TX_TEST layout");
static_assert(offsetof(ZELB_TX_TEST, reserved) == 32, "ZELB_TX_TEST layout");
static_assert(offsetof(ZELB_TX_TEST, portList) == 36, "ZELB_TX_TEST layout");

class DUVED_API duvedHndl {
public:
    duvedHndl();
    virtual ~duvedHndl();
    duvedHndl(const duvedHndl&) = delete;
    duvedHndl& operator=(const duvedHndl&) = delete;

    // Version text of the instrument (read by duvedVersion).
    virtual int GetVersion(char* text, int size);

    virtual int SetRx();
    virtual int SetTx();
    virtual int SetTxRx();
    virtual int SetWave(const char* waveFileName, bool autoPlay);
    virtual int Capture();
    virtual int Capture(HXV_CAPTURE_TYPE_ENUM type);
    virtual int ContCapture(HXV_DC_CONT_ENUM mode, int wait);
    virtual bool TxDone(int* status);
    virtual int MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                            int mode);
    virtual int MiscSendCmd(const char* data, int length);
    virtual int MiscMwCmd(const char* name, int step, double value);
    virtual int ZelbEnable();
    virtual int ZelbSetupSwitchCapture(ZELB_TX_TEST* test);
    virtual int ZelbSetAttn(double attenuationDb, double freqHz, double actualDb[4]);
    virtual bool ZelbGetSerialNumber(char* text, int size);
    virtual void ZelbPrintDebug(bool enable);

    char lastErrorText[1024];
    DuvedVsaSettings* vsaSettings;
    DuvedVsgSettings* vsgSettings;
    DuvedCaptureData* captureData;  // null before the first capture

    // Middleware tables (row-major doubles), owned by the handle.
    double* vsaTableData;
    int vsaTableRows;
    int vsaTableCols;
    double* vsgTableData;
    int vsgTableRows;
    int vsgTableCols;

protected:
    // Records the failure of an operation the base handle cannot perform.
    int NoInstrument(const char* operation);

private:
    DuvedVsaSettings vsaStore_;
    DuvedVsaPort vsaPortStore_;
    DuvedVsgSettings vsgStore_;
    DuvedVsgPort vsgPortStore_;
};

// Version text of the most recently created handle; "" when none exists.
extern "C" DUVED_API int duvedVersion(char* text, int size);
