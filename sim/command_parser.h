// Firmware command texts taken apart: "NAME:addr:addr=value,value". Numbers
// are read strictly: a field with anything but the number in it is malformed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Statuses the simulated firmware answers with (0 = accepted).
enum FirmwareStatus : int {
    kStatusOk = 0,
    kStatusUnknownCommand = 1,
    kStatusMalformed = 2,
    kStatusOutOfRange = 3,
    kStatusNoDevice = 4,
    kStatusWrongState = 5,
    kStatusChecksum = 6,
    kStatusInjectedFault = 7,
    kStatusLinkLost = 8,
};

struct Reply {
    std::string text;
    int status = kStatusOk;
    bool binary = false;  // raw bytes (EEPROM reads), not a text
};

struct Command {
    std::string text;                  // the whole command
    std::string name;                  // up to the first ':' or '='
    std::vector<std::string> address;  // ':'-separated parts before '='
    bool hasValue = false;             // an '=' was present
    std::vector<std::string> values;   // ','-separated parts after '='
};

Command ParseCommand(const std::string& text);

// Decimal, or hexadecimal with a 0x prefix; the whole text must be the number.
bool ParseUnsigned(const std::string& text, uint32_t& out);
bool ParseSigned(const std::string& text, int32_t& out);
bool ParseReal(const std::string& text, double& out);

// Sets an error reply ("ERROR: why") with the status; returns the status.
int Fail(Reply& reply, int status, const char* why);
// Sets a successful reply; returns 0.
int Answer(Reply& reply, const std::string& text);

}  // namespace sim
