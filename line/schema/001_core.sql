-- The records of every station: one row per run, the DUT on each of its
-- ports, its judged measurements and the sweep steps behind them. Runs are
-- keyed by the record's run id, so that a record stored twice is stored once.
CREATE TABLE stations (
    id TEXT PRIMARY KEY,
    model TEXT,
    serial TEXT
);

CREATE TABLE duts (
    id TEXT PRIMARY KEY,
    product TEXT
);

CREATE TABLE runs (
    id TEXT PRIMARY KEY,
    station_id TEXT NOT NULL,
    command TEXT NOT NULL,
    outcome TEXT NOT NULL,
    product TEXT,
    operator TEXT,
    start_time TEXT NOT NULL,
    end_time TEXT,
    station_time_s DOUBLE PRECISION,
    airtime_s DOUBLE PRECISION,
    frequency_mhz DOUBLE PRECISION,
    tool_version TEXT,
    measurement_count INTEGER NOT NULL,
    step_count INTEGER NOT NULL,
    record TEXT NOT NULL
);

CREATE TABLE run_duts (
    run_id TEXT NOT NULL,
    port INTEGER NOT NULL,
    dut_id TEXT NOT NULL,
    PRIMARY KEY (run_id, port)
);

CREATE TABLE measurements (
    run_id TEXT NOT NULL,
    seq INTEGER NOT NULL,
    name TEXT NOT NULL,
    kind TEXT NOT NULL,
    port INTEGER,
    segment INTEGER,
    step INTEGER,
    repeat INTEGER,
    rate_mbps DOUBLE PRECISION,
    dut_id TEXT,
    value DOUBLE PRECISION,
    unit TEXT,
    low_limit DOUBLE PRECISION,
    high_limit DOUBLE PRECISION,
    outcome TEXT NOT NULL,
    note TEXT,
    PRIMARY KEY (run_id, seq)
);

CREATE TABLE steps (
    run_id TEXT NOT NULL,
    seq INTEGER NOT NULL,
    entry INTEGER,
    step INTEGER,
    port INTEGER,
    segment INTEGER,
    repeat INTEGER,
    target_dbm DOUBLE PRECISION,
    level_dbm DOUBLE PRECISION,
    sent BIGINT,
    received BIGINT,
    per_percent DOUBLE PRECISION,
    PRIMARY KEY (run_id, seq)
);
