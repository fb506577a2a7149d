// What the line's analyses read from the store: every sensitivity with its
// station, port, segment, rate, DUT and product in the order the runs
// started; the runs' station times; the stored alarms.
#pragma once

#include <string>
#include <vector>

#include "store/store.h"

namespace line {

struct SensitivityRow {
    std::string stationId, dutId, product, runId, startTime;
    int port = 0, segment = -1;
    double rateMbps = 0.0;
    bool measured = false;  // a value (not "not reached", not "not measured")
    double valueDbm = 0.0;
    bool hasLimit = false;
    double limitDbm = 0.0;  // highest sensitivity that passes
    std::string outcome;
};

struct StationTime {
    std::string stationId;
    int runs = 0;
    double meanS = 0.0, maxS = 0.0;
};

struct Alarm {
    std::string stationId, product, runId, startTime;
    int port = 0, segment = -1;
    double rateMbps = 0.0;
    int dutCount = 0;    // the station port's DUTs up to the alarm
    int onsetCount = 0;  // where the detector places the change
    double shiftDb = 0.0;
    double threshold = 0.0;
};

bool ReadSensitivities(Store& store, std::vector<SensitivityRow>& rows, std::string& why);
bool ReadStationTimes(Store& store, std::vector<StationTime>& times, std::string& why);
bool ReadAlarms(Store& store, std::vector<Alarm>& alarms, std::string& why);
// Stores the alarms (an alarm stored before stays as it is).
bool WriteAlarms(Store& store, const std::vector<Alarm>& alarms, std::string& why);

}  // namespace line
