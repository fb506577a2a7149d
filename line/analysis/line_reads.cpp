#include "analysis/line_reads.h"

namespace line {

bool ReadSensitivities(Store& store, std::vector<SensitivityRow>& rows, std::string& why) {
    Connection& c = store.connection();
    const bool ok = c.Query(
        "SELECT r.station_id, COALESCE(m.dut_id, ''), COALESCE(r.product, ''), r.id, "
        "r.start_time, m.port, m.segment, m.rate_mbps, m.value, m.high_limit, m.outcome "
        "FROM measurements m JOIN runs r ON r.id = m.run_id "
        "WHERE m.kind = 'sensitivity' AND m.port IS NOT NULL "
        "ORDER BY r.start_time, r.id, m.seq",
        {}, [&](const Row& r) {
            SensitivityRow s;
            s.stationId = r.Text(0);
            s.dutId = r.Text(1);
            s.product = r.Text(2);
            s.runId = r.Text(3);
            s.startTime = r.Text(4);
            s.port = static_cast<int>(r.Integer(5));
            s.segment = r.IsNull(6) ? -1 : static_cast<int>(r.Integer(6));
            s.rateMbps = r.IsNull(7) ? 0.0 : r.Real(7);
            s.measured = !r.IsNull(8);
            s.valueDbm = s.measured ? r.Real(8) : 0.0;
            s.hasLimit = !r.IsNull(9);
            s.limitDbm = s.hasLimit ? r.Real(9) : 0.0;
            s.outcome = r.Text(10);
            rows.push_back(std::move(s));
        });
    if (!ok) why = "reading the sensitivities: " + c.error();
    return ok;
}

bool ReadStationTimes(Store& store, std::vector<StationTime>& times, std::string& why) {
    Connection& c = store.connection();
    const bool ok = c.Query(
        "SELECT station_id, COUNT(*), AVG(station_time_s), MAX(station_time_s) FROM runs "
        "GROUP BY station_id ORDER BY AVG(station_time_s) DESC, station_id",
        {}, [&](const Row& r) {
            times.push_back({r.Text(0), static_cast<int>(r.Integer(1)),
                             r.IsNull(2) ? 0.0 : r.Real(2), r.IsNull(3) ? 0.0 : r.Real(3)});
        });
    if (!ok) why = "reading the station times: " + c.error();
    return ok;
}

bool ReadAlarms(Store& store, std::vector<Alarm>& alarms, std::string& why) {
    Connection& c = store.connection();
    const bool ok = c.Query(
        "SELECT station_id, product, run_id, start_time, port, segment, rate_mbps, dut_count, "
        "onset_count, shift_db, threshold FROM alarms ORDER BY start_time, station_id, port",
        {}, [&](const Row& r) {
            Alarm a;
            a.stationId = r.Text(0);
            a.product = r.Text(1);
            a.runId = r.Text(2);
            a.startTime = r.Text(3);
            a.port = static_cast<int>(r.Integer(4));
            a.segment = static_cast<int>(r.Integer(5));
            a.rateMbps = r.IsNull(6) ? 0.0 : r.Real(6);
            a.dutCount = static_cast<int>(r.Integer(7));
            a.onsetCount = static_cast<int>(r.Integer(8));
            a.shiftDb = r.Real(9);
            a.threshold = r.Real(10);
            alarms.push_back(std::move(a));
        });
    if (!ok) why = "reading the alarms: " + c.error();
    return ok;
}

bool WriteAlarms(Store& store, const std::vector<Alarm>& alarms, std::string& why) {
    Connection& c = store.connection();
    if (!c.Begin()) {
        why = c.error();
        return false;
    }
    for (const Alarm& a : alarms) {
        if (!c.Query("INSERT INTO alarms (station_id, port, segment, product, run_id, rate_mbps, "
                     "dut_count, onset_count, shift_db, threshold, start_time) VALUES "
                     "(?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT DO NOTHING",
                     {a.stationId, int64_t{a.port}, int64_t{a.segment}, a.product, a.runId,
                      a.rateMbps, int64_t{a.dutCount}, int64_t{a.onsetCount}, a.shiftDb,
                      a.threshold, a.startTime})) {
            why = "storing the alarms: " + c.error();
            c.Exec("ROLLBACK");
            return false;
        }
    }
    if (!c.Exec("COMMIT")) {
        why = "storing the alarms: " + c.error();
        return false;
    }
    return true;
}

}  // namespace line
