-- What a sensitivity search reads to place its first round: the waterfall
-- width each sensitivity was fitted with and whether it reached its
-- precision (1) or not (0); NULL for a measurement that has neither (a
-- sweep's, a verify's, and every run stored before these columns). Indexed
-- for the read of one station's runs of one product.
ALTER TABLE measurements ADD COLUMN waterfall_db DOUBLE PRECISION;
ALTER TABLE measurements ADD COLUMN precision_reached INTEGER;
CREATE INDEX runs_station_product ON runs (station_id, product, start_time);
