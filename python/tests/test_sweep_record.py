"""Sweep results as the bench tool keeps them: one sensitivity per (port,
segment), judged against its limit with the tool's rules, and the same JSON
record the tool writes, valid against the tool's schema."""
import json

import jsonschema
import pytest

import dizevizi
from conftest import SOURCE_DIR
from dizevizi.sweep_record import judge_curve

SCHEMA = json.loads((SOURCE_DIR / "apps/dizevizi/schema/record.schema.json").read_text())

# Port 1 at 6 Mb/s (segment 0) and at 36 Mb/s (segment 5), as the tool's plan file.
TWO_RATES = {"entries": [{"from": -84, "to": -96, "step": 0.5, "segment": 0, "ports": [1]},
                         {"from": -70, "to": -82, "step": 0.5, "segment": 5, "ports": [1],
                          "limit": -80}]}


def test_two_rates_of_one_port_keep_a_sensitivity_each(et):
    result = et.rx_sweep(TWO_RATES, limit_dbm=-89)
    assert sorted(result.sensitivity) == [(1, 0), (1, 5)]
    for segment in (0, 5):
        expected = et.simulator.sensitivity(1, segment)
        assert abs(result.sensitivity[(1, segment)] - expected) <= 0.5, segment
    # The entry's own limit holds for its curve, limit_dbm for the other.
    assert result.verdicts[(1, 0)].limit_dbm == -89.0
    assert result.verdicts[(1, 5)].limit_dbm == -80.0
    assert result.verdicts[(1, 0)].outcome == "pass"
    assert result.verdicts[(1, 5)].outcome == "fail"  # about -78.9 dBm
    assert result.outcome == "fail"


def test_entries_without_ports_play_every_port_of_the_station(library_dir):
    with dizevizi.Station.simulated("mimo", {"latency_ms": 0}, library_dir) as station:
        station.detect()
        result = station.rx_sweep([dizevizi.SweepEntry(-86, -94, 1.0, 100)])
        assert sorted(result.sensitivity) == [(p, 0) for p in (1, 2, 3, 4)]
        assert [e.ports for e in result.entries] == [(1, 2, 3, 4)]


STRONG_TO_WEAK = [(-80.0, 0.0), (-85.0, 0.0), (-90.0, 50.0)]


@pytest.mark.parametrize("points,limit,status,outcome", [
    (STRONG_TO_WEAK, None, "found", "pass"),
    (STRONG_TO_WEAK, -88.0, "found", "fail"),  # found near -85.5 dBm, above -88
    ([(-80.0, 40.0), (-85.0, 90.0)], None, "not reached", "fail"),
    ([(-80.0, 0.0), (-85.0, 1.0)], -90.0, "below range", "fail"),  # not swept down to -90
    ([(-80.0, 0.0), (-95.0, 1.0)], -90.0, "below range", "pass"),
    ([], None, "no data", "fail"),
])
def test_verdicts_tell_not_reached_and_below_range_apart(points, limit, status, outcome):
    verdict = judge_curve(1, 0, points, 10.0, limit)
    assert (verdict.status, verdict.outcome) == (status, outcome)
    assert (verdict.value_dbm is None) == (status != "found")
    assert bool(verdict.note) == (status not in ("found",))


def test_to_record_writes_the_tools_record(et, tmp_path):
    result = et.rx_sweep(TWO_RATES, limit_dbm=-89)
    path = tmp_path / "sweep.json"
    record = result.to_record(path, dut_ids=["SN-7"], station_id="st4", operator="ann",
                              meta={"lot": "L1"})
    assert json.loads(path.read_text()) == record
    jsonschema.validate(record, SCHEMA, cls=jsonschema.validators.validator_for(SCHEMA))
    assert [m["name"] for m in record["measurements"]] == ["sensitivity.port1.segment0",
                                                           "sensitivity.port1.segment5"]
    assert all(m["dutId"] == "SN-7" for m in record["measurements"])
    assert record["outcome"] == "fail"
    run = record["run"]
    assert (run["stationId"], run["operator"], run["meta"]) == ("st4", "ann", {"lot": "L1"})
    # Station time is the simulator's clock: at least the packets' airtime.
    assert run["stationTimeS"] >= run["packetAirtimeS"] > 0
    # The record's plan is a plan again.
    again = et.rx_sweep(run["plan"], limit_dbm=-89)
    assert sorted(again.sensitivity) == sorted(result.sensitivity)
