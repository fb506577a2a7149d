-- Drift alarms, one per station port and segment each time its change
-- detector crosses the threshold; keyed so that running the detector again
-- over the same records stores nothing twice. Indexes for the line's reads.
CREATE TABLE alarms (
    station_id TEXT NOT NULL,
    port INTEGER NOT NULL,
    segment INTEGER NOT NULL,
    product TEXT NOT NULL,
    run_id TEXT NOT NULL,
    rate_mbps DOUBLE PRECISION,
    dut_count INTEGER NOT NULL,
    onset_count INTEGER NOT NULL,
    shift_db DOUBLE PRECISION NOT NULL,
    threshold DOUBLE PRECISION NOT NULL,
    start_time TEXT NOT NULL,
    PRIMARY KEY (station_id, port, segment, product, run_id)
);

CREATE INDEX measurements_kind ON measurements (kind);
CREATE INDEX runs_station_time ON runs (station_id, start_time);
CREATE INDEX run_duts_dut ON run_duts (dut_id);
