"""The line's results store from Python: the same schema the bench tool
writes (SQLite through sqlite3, PostgreSQL through psycopg2), a record
written in one transaction and once per run id, and the rows read back.

    from dizevizi import store
    with store.open("line.sqlite") as s:
        s.write_record(record)          # the tool's JSON record, as a dict
        rows = s.sensitivities()
        prior = s.population("station-1", "P1", 2412.0)   # as the tool's --population-db
"""
import io
import json
import os
import re

_SCHEMA_ENV = "DIZEVIZI_LINE_SCHEMA"


def _schema_folder():
    """The migrations: $DIZEVIZI_LINE_SCHEMA, else the copy of line/schema an
    installed package carries (the release puts it in line_schema/), else
    line/schema of the checkout."""
    if os.environ.get(_SCHEMA_ENV):
        return os.environ[_SCHEMA_ENV]
    here = os.path.dirname(os.path.abspath(__file__))
    installed = os.path.join(here, "line_schema")
    if os.path.isdir(installed):
        return installed
    return os.path.normpath(os.path.join(here, "..", "..", "line", "schema"))


def _migrations():
    folder = _schema_folder()
    found = []
    for name in sorted(os.listdir(folder)):
        match = re.match(r"^(\d+)_.*\.sql$", name)
        if match:
            with io.open(os.path.join(folder, name), encoding="utf-8") as f:
                found.append((int(match.group(1)), name[:-4], f.read()))
    return found


def _is_postgres(target):
    return target.startswith(("postgresql://", "postgres://")) or "dbname=" in target


class Store:
    """An open store; `write_record` and the readers below."""

    def __init__(self, target):
        self.postgres = _is_postgres(target)
        if self.postgres:
            import psycopg2  # Debian's python3-psycopg2
            self._db = psycopg2.connect(target)
        else:
            import sqlite3
            self._db = sqlite3.connect(target, timeout=10, isolation_level=None)
            self._db.execute("PRAGMA journal_mode=WAL")
        self._migrate()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self._db.close()

    def _sql(self, text):
        return text.replace("?", "%s") if self.postgres else text

    def _begin(self, cur):
        if not self.postgres:
            cur.execute("BEGIN IMMEDIATE")

    def _commit(self, cur):
        if self.postgres:
            self._db.commit()
        else:
            cur.execute("COMMIT")

    def _rollback(self, cur):
        if self.postgres:
            self._db.rollback()
        else:
            cur.execute("ROLLBACK")

    def _migrate(self):
        cur = self._db.cursor()
        cur.execute("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                    "name TEXT NOT NULL)")
        if self.postgres:
            self._db.commit()
        self._begin(cur)
        try:
            if self.postgres:
                cur.execute("SELECT pg_advisory_xact_lock(7301630)")
            cur.execute("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")
            current = cur.fetchone()[0]
            known = _migrations()
            if current > max(v for v, _, _ in known):
                raise RuntimeError("the store has schema version %d, newer than this package's"
                                   % current)
            for version, name, sql in known:
                if version > current:
                    if self.postgres:
                        cur.execute(sql)
                    else:
                        # One statement at a time, the comments left out
                        # (they may hold a ";").
                        text = "\n".join(l for l in sql.splitlines()
                                         if not l.lstrip().startswith("--"))
                        for statement in text.split(";"):
                            if statement.strip():
                                cur.execute(statement)
                    cur.execute(self._sql("INSERT INTO schema_migrations (version, name) "
                                          "VALUES (?, ?)"), (version, name))
            self._commit(cur)
        except Exception:
            self._rollback(cur)
            raise

    def write_record(self, record):
        """Stores the record (a dict in the tool's layout) in one transaction;
        False when its run was stored before (nothing changes then)."""
        rows = record_rows(record)
        cur = self._db.cursor()
        self._begin(cur)
        try:
            cur.execute(self._sql("SELECT 1 FROM runs WHERE id = ?"), (rows["run"][0],))
            if cur.fetchone():
                self._rollback(cur)
                return False
            conflict = " ON CONFLICT (id) DO NOTHING"
            cur.execute(self._sql("INSERT INTO stations (id, model, serial) VALUES (?, ?, ?)"
                                  + conflict), rows["station"])
            for dut in rows["duts"]:
                cur.execute(self._sql("INSERT INTO duts (id, product) VALUES (?, ?)" + conflict),
                            dut)
            for table, columns in _COLUMNS:
                marks = ", ".join("?" * len(columns))
                sql = self._sql("INSERT INTO %s (%s) VALUES (%s)" % (table, ", ".join(columns), marks))
                values = rows[table] if table != "runs" else [rows["run"]]
                for value in values:
                    cur.execute(sql, value)
            self._commit(cur)
            return True
        except Exception:
            self._rollback(cur)
            raise

    def sensitivities(self):
        """Every sensitivity: dicts of station, port, segment, rate, DUT,
        product, value (None when none was measured) and outcome, in the
        order the runs started."""
        cur = self._db.cursor()
        cur.execute("SELECT r.station_id, m.port, m.segment, m.rate_mbps, m.dut_id, r.product, "
                    "m.value, m.outcome, r.id FROM measurements m JOIN runs r ON r.id = m.run_id "
                    "WHERE m.kind = 'sensitivity' ORDER BY r.start_time, r.id, m.seq")
        keys = ("station", "port", "segment", "rate_mbps", "dut", "product", "value", "outcome",
                "run_id")
        return [dict(zip(keys, row)) for row in cur.fetchall()]

    def population(self, station_id, product, frequency_mhz, recent=200):
        """The station's recent DUTs of the product at that frequency, as the
        tool's `sensitivity --population-db` reads them (the same query,
        line/schema/population.sql): (segment, sensitivity dBm, waterfall
        width dB) of each precise sensitivity, the `recent` latest of each
        segment, oldest first."""
        with io.open(os.path.join(_schema_folder(), "population.sql"), encoding="utf-8") as f:
            query = f.read()
        cur = self._db.cursor()
        cur.execute(self._sql(query), (station_id, product, frequency_mhz, recent))
        return [tuple(row) for row in cur.fetchall()]

    def count(self, table):
        cur = self._db.cursor()
        cur.execute("SELECT COUNT(*) FROM %s" % table)
        return cur.fetchone()[0]


_COLUMNS = (
    ("runs", ("id", "station_id", "command", "outcome", "product", "operator", "start_time",
              "end_time", "station_time_s", "airtime_s", "frequency_mhz", "tool_version",
              "measurement_count", "step_count", "record")),
    ("run_duts", ("run_id", "port", "dut_id")),
    ("measurements", ("run_id", "seq", "name", "kind", "port", "segment", "step", "repeat",
                      "rate_mbps", "dut_id", "value", "unit", "low_limit", "high_limit",
                      "outcome", "note", "waterfall_db", "precision_reached")),
    ("steps", ("run_id", "seq", "entry", "step", "port", "segment", "repeat", "target_dbm",
               "level_dbm", "sent", "received", "per_percent")),
)


def _text(d, key):
    v = d.get(key) if isinstance(d, dict) else None
    return v if isinstance(v, str) and v else None


def _number(d, key):
    v = d.get(key) if isinstance(d, dict) else None
    return v if isinstance(v, (int, float)) and not isinstance(v, bool) else None


def _whole(d, key):
    v = _number(d, key)
    return int(v) if v is not None else None


def _flag(d, key):
    v = d.get(key) if isinstance(d, dict) else None
    return int(v) if isinstance(v, bool) else None


def record_rows(record):
    """The record's rows as the tool stores them (the same mapping as the
    tool's: run id, "stationId" or the switch serial, "dut" per port, the
    product from "meta", station time or the host duration)."""
    run = record.get("run")
    if not isinstance(run, dict):
        raise ValueError('no "run" object')
    station = run.get("station") or {}
    run_id = _text(run, "id")
    station_id = _text(run, "stationId") or _text(station, "id") or _text(station, "serial")
    start = _text(run, "startTime")
    if not run_id or not station_id or not start:
        raise ValueError("the run has no id, station or start time")
    product = _text(run.get("meta") or {}, "product") or _text(run, "product")
    duts = {}
    dut_field = run.get("dut")
    if isinstance(dut_field, list):
        for d in dut_field:
            if isinstance(d, dict) and isinstance(d.get("id"), str) and (d.get("port") or 0) > 0:
                duts[int(d["port"])] = d["id"]
    elif isinstance(dut_field, dict):
        duts = {int(k): v for k, v in dut_field.items() if isinstance(v, str)}
    rates = {s.get("segment"): s.get("rateMbps") for s in run.get("segments") or []
             if isinstance(s, dict)}
    measurements = []
    for m in record.get("measurements") or []:
        if not isinstance(m, dict):
            continue
        kind = _text(m, "kind") or (_text(m, "name") or "").split(".")[0]
        limits = m.get("limits") or {}
        rate = _number(m, "rateMbps")
        if rate is None and "segment" in m:
            rate = rates.get(m["segment"])
        dut = _text(m, "dutId") or duts.get(m.get("port") or 0)
        measurements.append((run_id, len(measurements) + 1, _text(m, "name") or kind, kind,
                             _whole(m, "port"), _whole(m, "segment"), _whole(m, "step"),
                             _whole(m, "repeat"), rate, dut, _number(m, "value"),
                             _text(m, "unit"), _number(limits, "low"), _number(limits, "high"),
                             _text(m, "outcome") or "fail", _text(m, "note"),
                             _number(m, "waterfallDb"), _flag(m, "precisionReached")))
    steps = []
    for s in record.get("steps") or []:
        if isinstance(s, dict):
            steps.append((run_id, len(steps) + 1) + tuple(
                f(s, k) for f, k in ((_whole, "entry"), (_whole, "step"), (_whole, "port"),
                                     (_whole, "segment"), (_whole, "repeat"),
                                     (_number, "targetDbm"), (_number, "levelDbm"),
                                     (_whole, "sent"), (_whole, "received"),
                                     (_number, "perPercent"))))
    station_time = _number(run, "stationTimeS")
    if station_time is None:
        station_time = _number(run, "durationS")
    airtime = _number(run, "airtimeS")
    if airtime is None:
        airtime = _number(run, "packetAirtimeS")
    return {
        "run": (run_id, station_id, _text(run, "command") or "", _text(record, "outcome") or "error",
                product, _text(run, "operator"), start, _text(run, "endTime"), station_time,
                airtime, _number(run, "frequencyMHz"), _text(run, "toolVersion"),
                len(measurements), len(steps), json.dumps(record)),
        "station": (station_id, _text(station, "model") or "", _text(station, "serial") or ""),
        "duts": [(d, product) for d in duts.values()],
        "run_duts": [(run_id, p, d) for p, d in sorted(duts.items())],
        "measurements": measurements,
        "steps": steps,
    }


def open(target):  # noqa: A001 - the module's one way in, like sqlite3.connect
    """Opens (and brings up to date) the store an SQLite path or a
    postgresql:// URL names."""
    return Store(target)
