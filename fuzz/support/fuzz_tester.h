// A tester handle for the fuzz harnesses: every MiscReqParm is answered from
// the fuzz input, so the library's reply parsers see whatever bytes the
// fuzzer makes up.
//
// Line mode: the input is a list of replies separated by '\n', taken one per
// command in order. A reply line that starts with '!' is refused (status -1)
// and the rest of the line is what the tester leaves in the buffer. A reply
// as long as the caller's buffer or longer fills it completely without a
// terminator, as a misbehaving tester library might. Once the input is used
// up every command gets an empty reply with status 0.
// Whole mode: every command is answered with the whole input (binary images
// such as EEPROM blocks).
//
// MiscSendCmd takes no line; it aborts on a raw command that holds a line
// end (a command file's lines go out one by one).
//
// TxDone takes the next reply line too and is true when that line starts
// with '1' (or the input is used up). MiscMwCmd takes the next line and
// fails when it starts with '!'. GetVersion and ZelbGetSerialNumber take the
// next line as their text, filling the buffer like a reply (a refused
// serial read returns false). The other operations succeed, unless
// `operationsFromInput` is set: then SetRx, SetTx, SetTxRx, SetWave, Capture,
// ContCapture, ZelbEnable, ZelbSetupSwitchCapture and ZelbSetAttn take the
// next line too and fail when it is refused (-1, or 0 for the two Zelb
// operations that report success as nonzero). ZelbSetAttn reads the four
// attenuations from its line, separated by ',' ("nan", "inf" and "1e999"
// read as such); ports the line leaves out keep the value given before, and
// a refused line writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "duved.h"

class FuzzTester : public duvedHndl {
public:
    enum class Mode { Lines, Whole };

    FuzzTester(const uint8_t* data, size_t size, Mode mode = Mode::Lines);

    int GetVersion(char* text, int size) override;
    bool ZelbGetSerialNumber(char* text, int size) override;
    int Capture() override;
    int Capture(HXV_CAPTURE_TYPE_ENUM type) override;
    int ContCapture(HXV_DC_CONT_ENUM mode, int wait) override;
    int SetWave(const char* waveFileName, bool autoPlay) override;
    int ZelbEnable() override;
    int ZelbSetupSwitchCapture(ZELB_TX_TEST* test) override;
    int ZelbSetAttn(double attenuationDb, double freqHz, double actualDb[4]) override;
    int MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                    int mode) override;
    int MiscSendCmd(const char* data, int length) override;
    int MiscMwCmd(const char* name, int step, double value) override;
    bool TxDone(int* status) override;
    int SetRx() override;
    int SetTx() override;
    int SetTxRx() override;

    // Fixed replies answered before any taken from the input (a connect
    // that must succeed before the part under test runs); '!' refuses here
    // too.
    void Prepend(std::initializer_list<const char*> replies);
    void Prepend(const std::vector<std::string>& replies);
    // True once every reply line has been handed out (always in whole mode).
    bool Exhausted() const;
    // Commands answered so far.
    unsigned commands = 0;
    // Results of the tester operations from the input (see above).
    bool operationsFromInput = false;
    // While set, every line past the fixed ones is an empty accepted reply
    // and the input is left for later (a connect that must not depend on
    // it).
    bool holdInput = false;

private:
    struct Line {
        const uint8_t* data;
        size_t size;
        bool refused;
        bool present;
    };
    Line NextLine();
    // Copies the next line into `text` as a reply; false when it was refused.
    bool FillNext(char* text, int size);
    // 0, or -1 when the operation's line is refused (operation mode only).
    int OperationResult();

    std::deque<std::string> preamble_;
    std::string current_;
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    Mode mode_;
};

// Every harness links the LLVMFuzzerInitialize of fuzz_tester.cpp: it points
// stdout at /dev/null (the library's console lines would slow the fuzzer;
// libFuzzer reports on stderr) and installs the virtual clock, so waits cost
// nothing and time-outs end.
//
// True when the command log may be switched on: the current directory has no
// "log" folder, so no log file can fill up while fuzzing.
bool FuzzLogAllowed();
