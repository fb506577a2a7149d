/*
 * Implements a tester handle with no instrument behind it, whose operations report failure until a
 * derived class overrides them. Each operation passes its name to one helper, which leaves the
 * reason in lastErrorText. Construction also registers the handle in a file-wide pointer, through
 * which the C entry point reaches the newest one.
 */
#include "duved.h"

#include <cstdio>
#include <cstring>

namespace {
duvedHndl* currentHandle = nullptr;
}

duvedHndl::duvedHndl()
    : lastErrorText{},
      vsaSettings(&vsaStore_),
      vsgSettings(&vsgStore_),
      captureData(nullptr),
      vsaTableData(nullptr),
      vsaTableRows(0),
      vsaTableCols(0),
      vsgTableData(nullptr),
      vsgTableRows(0),
      vsgTableCols(0) {
    // These pointers lead into the object itself, so a memberwise copy would still point at the
    // original's settings; hence copying is deleted.
    vsaStore_.vsaPort = &vsaPortStore_;
    vsgStore_.vsgPort = &vsgPortStore_;
    currentHandle = this;
}

duvedHndl::~duvedHndl() {
    // Destroying an older handle must not unregister a newer one.
    if (currentHandle == this) currentHandle = nullptr;
}

// Returns -1 so that int operations can pass it straight on; SetRx leaves "SetRx: no instrument
// connected".
int duvedHndl::NoInstrument(const char* operation) {
    std::snprintf(lastErrorText, sizeof lastErrorText, "%s: no instrument connected", operation);
    return -1;
}

int duvedHndl::GetVersion(char* text, int size) {
    if (text != nullptr && size > 0) text[0] = '\0';
    return NoInstrument("GetVersion");
}
int duvedHndl::SetRx() {
    return NoInstrument("SetRx");
}
int duvedHndl::SetTx() {
    return NoInstrument("SetTx");
}
int duvedHndl::SetTxRx() {
    return NoInstrument("SetTxRx");
}
int duvedHndl::SetWave(const char*, bool) {
    return NoInstrument("SetWave");
}
int duvedHndl::Capture() {
    return NoInstrument("Capture");
}
int duvedHndl::Capture(HXV_CAPTURE_TYPE_ENUM) {
    return NoInstrument("Capture");
}
int duvedHndl::ContCapture(HXV_DC_CONT_ENUM, int) {
    return NoInstrument("ContCapture");
}
bool duvedHndl::TxDone(int* status) {
    if (status != nullptr) *status = -1;
    NoInstrument("TxDone");
    return false;
}
int duvedHndl::MiscReqParm(const char*, char* reply, int replySize, void*, int) {
    if (reply != nullptr && replySize > 0) reply[0] = '\0';
    return NoInstrument("MiscReqParm");
}
int duvedHndl::MiscSendCmd(const char*, int) {
    return NoInstrument("MiscSendCmd");
}
int duvedHndl::MiscMwCmd(const char*, int, double) {
    return NoInstrument("MiscMwCmd");
}
int duvedHndl::ZelbEnable() {
    NoInstrument("ZelbEnable");
    return 0;
}
int duvedHndl::ZelbSetupSwitchCapture(ZELB_TX_TEST*) {
    NoInstrument("ZelbSetupSwitchCapture");
    return 0;
}
int duvedHndl::ZelbSetAttn(double, double, double*) {
    return NoInstrument("ZelbSetAttn");
}
bool duvedHndl::ZelbGetSerialNumber(char* text, int size) {
    if (text != nullptr && size > 0) text[0] = '\0';
    NoInstrument("ZelbGetSerialNumber");
    return false;
}
void duvedHndl::ZelbPrintDebug(bool) {
    NoInstrument("ZelbPrintDebug");
}

extern "C" int duvedVersion(char* text, int size) {
    if (text == nullptr || size <= 0) return -1;
    text[0] = '\0';
    if (currentHandle == nullptr) return -1;
    // The virtual call lets a derived handle supply the text.
    int rc = currentHandle->GetVersion(text, size);
    // Ends the text even if an override filled the whole buffer: with size 16, text[15] becomes
    // the terminator.
    text[size - 1] = '\0';
    return rc;
}
