-- The population a sensitivity search places its first round from: the
-- precise sensitivities of one product on one station at one frequency,
-- the most recent ones of each segment, oldest first. Parameters in order:
-- the station id, the product, the frequency in MHz, and how many of each
-- segment. Not a migration (no version number): the tool compiles it in
-- and Python reads it from the schema folder, so both read the same rows.
SELECT segment, value, waterfall_db FROM (
    SELECT m.segment, m.value, m.waterfall_db, r.start_time, r.id, m.seq,
           ROW_NUMBER() OVER (PARTITION BY m.segment
                              ORDER BY r.start_time DESC, r.id DESC, m.seq DESC) AS recency
    FROM measurements m JOIN runs r ON r.id = m.run_id
    WHERE r.station_id = ? AND r.product = ? AND r.frequency_mhz = ?
      AND m.kind = 'sensitivity' AND m.precision_reached = 1
      AND m.segment IS NOT NULL AND m.value IS NOT NULL AND m.waterfall_db > 0
) AS recent
WHERE recency <= ?
ORDER BY start_time, id, seq
