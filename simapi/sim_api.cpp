// The exported functions of the simulator's C API. Each checks its
// arguments, works through the station and the field table, and returns a
// code with the reason in the last-error text.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "DIzevIziSim.h"
#include "last_error.h"
#include "live_handles.h"
#include "locale_free_format.h"
#include "os_clock.h"
#include "station.h"

using simapi::Fail;
using simapi::Guarded;

namespace {

// Last millisecond the virtual clock may reach (2^62): far beyond any run,
// and no deadline a caller adds to the clock wraps a signed 64-bit count.
constexpr uint64_t kClockEndMs = uint64_t{1} << 62;

// Copies text into a caller's buffer, cut and terminated when it is short.
int CopyOut(const std::string& text, char* buffer, int bufferSize) {
    // Needs bufferSize of at least 1, which the callers check. On a short buffer the caller keeps
    // the cut text as well as the error code.
    std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", text.c_str());
    // Equal sizes already fail because the terminator needs a byte: "seed" fits in 5 bytes, but 4
    // bytes give "see" and DZSIM_ERR_BUFFER.
    if (text.size() >= static_cast<size_t>(bufferSize))
        return Fail(DZSIM_ERR_BUFFER, "the buffer of %d bytes is too small for %u characters",
                    bufferSize, static_cast<unsigned>(text.size()));
    return DZSIM_OK;
}

// Shared end of DZSIM_SetField and DZSIM_SetNumber. The checks run from name to kind to start
// state to value, and the first that fails decides the code: a bad value for "seed" on a started
// station reports DZSIM_ERR_STARTED, not DZSIM_ERR_VALUE.
int SetFromText(DZSIM_Station* station, const char* name, const std::string& value, bool number) {
    const simapi::Field* field = simapi::FindField(name);
    if (field == nullptr) return Fail(DZSIM_ERR_FIELD, "no field named \"%.100s\"", name);
    if (number && !field->numeric)
        return Fail(DZSIM_ERR_VALUE, "%s takes a text, not a number", field->name.c_str());
    if (field->fixedAtStart && station->started())
        return Fail(DZSIM_ERR_STARTED, "%s is fixed once the tester handle has been handed out",
                    field->name.c_str());
    // Fetched anew for each call, because its references move from the station's copies to the
    // tester's members when the tester is built.
    simapi::FieldTarget target = station->Target();
    std::string why;
    // The row's reason starts with a verb to follow the field name, as in: latency_ms takes a
    // whole number from 0 to 10000, not "20000".
    if (!field->set(target, value, why))
        return Fail(DZSIM_ERR_VALUE, "%s %s, not \"%.100s\"", field->name.c_str(), why.c_str(),
                    value.c_str());
    return DZSIM_OK;
}

}  // namespace

extern "C" {

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_Create(const char* preset, DZSIM_Station** station) {
    return Guarded([&] {
        if (station == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_Create: station is null");
        *station = nullptr;
        if (preset == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_Create: preset is null");
        sim::Bench bench;
        if (!sim::Bench::Preset(preset, bench))
            return Fail(DZSIM_ERR_PRESET, "no preset named \"%.100s\" (none, pb, et, mimo, zelb)",
                        preset);
        auto made = std::make_unique<DZSIM_Station>(bench);
        simapi::AddLive(made.get());
        *station = made.release();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_Destroy(DZSIM_Station* station) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_Destroy", station)) return rc;
        std::unique_ptr<DZSIM_Station> destroyed(station);
        simapi::RemoveLive(station);
        if (destroyed->started()) simapi::LetGo(&destroyed->Tester());
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_SetField(DZSIM_Station* station, const char* name,
                                                  const char* value) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_SetField", station)) return rc;
        if (name == nullptr || value == nullptr)
            return Fail(DZSIM_ERR_NULL, "DZSIM_SetField: name and value must be given");
        return SetFromText(station, name, value, false);
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_SetNumber(DZSIM_Station* station, const char* name,
                                                   double value) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_SetNumber", station)) return rc;
        if (name == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_SetNumber: name is null");
        char text[40];
        locale_free::Snprintf(text, sizeof text, "%.17g", value);
        return SetFromText(station, name, text, true);
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetField(DZSIM_Station* station, const char* name,
                                                  char* buffer, int bufferSize) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_GetField", station)) return rc;
        if (name == nullptr || buffer == nullptr || bufferSize < 1)
            return Fail(DZSIM_ERR_NULL,
                        "DZSIM_GetField: name and a buffer of at least 1 byte must be given");
        const simapi::Field* field = simapi::FindField(name);
        if (field == nullptr) {
            buffer[0] = '\0';
            return Fail(DZSIM_ERR_FIELD, "no field named \"%.100s\"", name);
        }
        return CopyOut(field->get(station->Target()), buffer, bufferSize);
    });
}

// A caller can list the fields by counting up from 0 until DZSIM_ERR_VALUE comes back; no station
// is needed.
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_FieldName(int index, char* buffer, int bufferSize) {
    return Guarded([&] {
        if (buffer == nullptr || bufferSize < 1)
            return Fail(DZSIM_ERR_NULL, "DZSIM_FieldName: a buffer of at least 1 byte is needed");
        const std::vector<simapi::Field>& fields = simapi::Fields();
        // The negative test comes first so that the cast to size_t only sees valid values.
        if (index < 0 || static_cast<size_t>(index) >= fields.size()) {
            buffer[0] = '\0';
            return Fail(DZSIM_ERR_VALUE, "field index %d is not 0 to %u", index,
                        static_cast<unsigned>(fields.size() - 1));
        }
        return CopyOut(fields[static_cast<size_t>(index)].name, buffer, bufferSize);
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ClearFaults(DZSIM_Station* station) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_ClearFaults", station)) return rc;
        simapi::FieldTarget target = station->Target();
        target.bench.faults = sim::Faults{};
        target.faultTexts.clear();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetTester(DZSIM_Station* station, duvedHndl** tester) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_GetTester", station)) return rc;
        if (tester == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_GetTester: tester is null");
        *tester = &station->Tester();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetSensitivity(DZSIM_Station* station, int port,
                                                        int segment, double* dbm) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_GetSensitivity", station)) return rc;
        if (dbm == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_GetSensitivity: dbm is null");
        const sim::Bench& bench = station->Target().bench;
        if (port < 1 || port > 4) return Fail(DZSIM_ERR_VALUE, "DUT port %d is not 1 to 4", port);
        if (segment < 0 || static_cast<size_t>(segment) >= bench.segments.size())
            return Fail(DZSIM_ERR_VALUE, "segment %d is not 0 to %u", segment,
                        static_cast<unsigned>(bench.segments.size() - 1));
        *dbm = bench.SensitivityDbm(port - 1, static_cast<unsigned>(segment));
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ClockNow(DZSIM_Station* station, uint64_t* ms) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_ClockNow", station)) return rc;
        if (ms == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_ClockNow: ms is null");
        *ms = OsMonotonicMs();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ClockAdvance(DZSIM_Station* station, uint64_t ms) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_ClockAdvance", station)) return rc;
        if (!OsVirtualClockActive())
            return Fail(DZSIM_ERR_REAL_TIME, "the clock is real; only a virtual clock advances");
        // The clock never goes back: it stops short of what a signed 64-bit
        // count holds, with room for the waits callers add to it.
        const uint64_t now = OsMonotonicMs();
        if (now > kClockEndMs || ms > kClockEndMs - now)
            return Fail(DZSIM_ERR_VALUE,
                        "advancing the clock at %llu ms by %llu ms would pass its end, %llu ms",
                        static_cast<unsigned long long>(now), static_cast<unsigned long long>(ms),
                        static_cast<unsigned long long>(kClockEndMs));
        OsAdvanceVirtualClock(ms);
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_GetCapture(DZSIM_Station* station, int vsa, double* real,
                                                    double* imag, int maxCount, int* length) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_GetCapture", station)) return rc;
        if (length == nullptr || (maxCount > 0 && (real == nullptr || imag == nullptr)))
            return Fail(DZSIM_ERR_NULL,
                        "DZSIM_GetCapture: length and (for samples) real and imag must be given");
        if (vsa < 0 || vsa > 3) return Fail(DZSIM_ERR_VALUE, "analyser %d is not 0 to 3", vsa);
        if (maxCount < 0) return Fail(DZSIM_ERR_VALUE, "maxCount %d is negative", maxCount);
        *length = 0;
        const DuvedCaptureData* data = station->started() ? station->Tester().captureData : nullptr;
        if (data == nullptr || data->real[vsa] == nullptr || data->imag[vsa] == nullptr)
            return DZSIM_OK;
        *length = data->length[vsa];
        int n = *length < maxCount ? *length : maxCount;
        if (n > 0) {
            std::memcpy(real, data->real[vsa], sizeof(double) * static_cast<size_t>(n));
            std::memcpy(imag, data->imag[vsa], sizeof(double) * static_cast<size_t>(n));
        }
        // maxCount 0 asks for the length only.
        if (maxCount > 0 && *length > maxCount)
            return Fail(DZSIM_ERR_BUFFER, "the capture holds %d samples, room for %d", *length,
                        maxCount);
        return DZSIM_OK;
    });
}

// Stays outside Guarded, which would clear the very text asked for.
DIZEVIZI_SIM_API const char* DIZEVIZI_CALL DZSIM_LastError(void) {
    return simapi::LastError();
}

}  // extern "C"
