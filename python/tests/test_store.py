"""The line's store from Python: a record written once per run id in the
tool's schema, and the tool finding the same run there (its own import of
the record stores nothing twice), the Python rows the tool's rows, and the
population the tool's --population-db reads."""
import json
import os
import sqlite3
import subprocess

import pytest

from dizevizi import store

RECORD = {
    "schemaVersion": 2, "outcome": "pass",
    "run": {"id": "4f0c1d2e-0000-4000-8000-000000000001", "command": "sensitivity",
            "stationId": "station-07", "dut": [{"port": 1, "id": "SN-1"}],
            "meta": {"product": "P9"}, "startTime": "2026-05-01T08:00:00.000Z",
            "stationTimeS": 1.25, "station": {"model": "et", "serial": "HXEX1"},
            "frequencyMHz": 2412.0,
            "segments": [{"segment": 0, "rateMbps": 6.0}]},
    "measurements": [{"name": "sensitivity.port1.segment0", "kind": "sensitivity", "port": 1,
                      "segment": 0, "value": -90.4, "unit": "dBm",
                      "limits": {"high": -88.0}, "outcome": "pass", "waterfallDb": 1.8,
                      "precisionReached": True}],
    "steps": [{"entry": 1, "step": 1, "port": 1, "segment": 0, "targetDbm": -85.0,
               "levelDbm": -85.1, "sent": 50, "received": 50, "perPercent": 0.0}],
}


def rows(path):
    db = sqlite3.connect(path)
    out = {t: db.execute("SELECT * FROM %s ORDER BY 1, 2" % t).fetchall()
           for t in ("run_duts", "measurements", "steps")}
    db.close()
    return out


def test_a_record_is_stored_once_and_as_the_tool_stores_it(tmp_path, library_dir):
    path = str(tmp_path / "py.sqlite")
    with store.open(path) as s:
        assert s.write_record(RECORD)
        assert not s.write_record(RECORD)
        assert s.count("runs") == 1
        (row,) = s.sensitivities()
        assert row["station"] == "station-07" and row["dut"] == "SN-1"
        assert row["product"] == "P9" and row["rate_mbps"] == 6.0 and row["value"] == -90.4
        assert s.population("station-07", "P9", 2412.0) == [(0, -90.4, 1.8)]
        for other in (("station-08", "P9", 2412.0), ("station-07", "P8", 2412.0),
                      ("station-07", "P9", 2437.0)):
            assert s.population(*other) == []

    tool = os.path.join(library_dir, "apps", "dizevizi", "dizevizi")
    if not os.path.exists(tool):
        pytest.skip("no bench tool in the build folder")
    record_file = tmp_path / "r.json"
    record_file.write_text(json.dumps(RECORD))
    done = subprocess.run([tool, "line", "import", "--db", path, str(record_file)],
                          capture_output=True, text=True, check=True)
    assert "0 run(s) stored, 1 already" in done.stdout
    theirs = str(tmp_path / "tool.sqlite")
    subprocess.run([tool, "line", "import", "--db", theirs, str(record_file)], check=True,
                   capture_output=True)
    assert rows(path) == rows(theirs)
