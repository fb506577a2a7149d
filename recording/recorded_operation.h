// One operation of a recording as the replayer uses it: the request to match
// and the answer to give, decoded and checked when the recording is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "recording_format.h"

namespace recording {

// Settings records: those the handle held when recording began, or those an
// operation changed. The port pointers of the records are null: the port
// records are beside them.
struct RecordedSettings {
    bool hasVsa = false, hasVsaPort = false;
    DuvedVsaSettings vsa;
    DuvedVsaPort vsaPort;
    bool hasVsg = false, hasVsgPort = false;
    DuvedVsgSettings vsg;
    DuvedVsgPort vsgPort;
};

// A middleware table the operation left in the handle.
struct RecordedTable {
    bool present = false;  // the operation changed the table
    bool hasData = false;  // false: the table pointer is null
    int rows = 0, cols = 0;
    std::vector<double> data;
};

// Capture data the operation left in the handle.
struct RecordedCapture {
    bool present = false;  // a capture operation
    bool hasData = false;  // false: the capture record pointer is null
    int length[4] = {0, 0, 0, 0};
    std::vector<double> real[4], imag[4];
};

struct RecordedOperation {
    int line = 0;              // line of the file, from 1
    std::string op;            // operation name
    RecordedSettings outside;  // settings the recorded handle was given since the last operation
    json args;                 // what the library asked for
    int rc = 0;                // the operation's result (true/false as 1/0)
    uint64_t ms = 0;           // time the operation took
    bool hasStatus = false;    // TxDone's status output
    int status = 0;
    bool hasReply = false;  // bytes written into the reply or text buffer
    std::string reply;
    bool hasError = false;  // lastErrorText after the operation, when it changed
    std::string error;
    RecordedSettings settings;  // those the operation changed
    RecordedTable vsaTable, vsgTable;
    RecordedCapture capture;
    bool hasActual = false;  // ZelbSetAttn's attenuation per port
    std::array<double, 4> actual{};
};

// A whole recording: the handle's settings when it began, then the
// operations in order.
struct Recording {
    RecordedSettings start;
    std::vector<RecordedOperation> operations;
};

}  // namespace recording
