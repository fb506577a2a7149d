"""Recordings of a station's conversation and their replays: the same
results without the simulator, a divergence report for other calls, and
refusals of spoiled files with their codes."""
import pytest

import dizevizi

PLAN = [dizevizi.SweepEntry(-88, -94, 1.0, 100, 0, (1, 2))]


@pytest.mark.parametrize("preset", ["et", "mimo"])
def test_a_recorded_sweep_replays_to_the_same_result(library_dir, tmp_path, preset):
    path = tmp_path / "station.jsonl"
    with dizevizi.Station.recorded(path, preset, {"latency_ms": 0}, library_dir) as station:
        detected = station.detect()
        live = station.rx_sweep(PLAN)
        offsets = [step.gain_offset_db for step in station.tx_capture([-10.0, -12.0])]
    with dizevizi.Station.replayed(path, library_dir) as station:
        assert station.detect() == detected
        assert station.rx_sweep(PLAN) == live
        assert [step.gain_offset_db for step in station.tx_capture([-10.0, -12.0])] == offsets
        assert not station.conversation.diverged


def test_other_calls_diverge_with_the_report(library_dir, tmp_path):
    path = tmp_path / "station.jsonl"
    with dizevizi.Station.recorded(path, "et", {"latency_ms": 0}, library_dir) as station:
        station.detect()
        station.rx_sweep(PLAN)
    other = [dizevizi.SweepEntry(-88, -93, 1.0, 100, 0, (1, 2))]
    with dizevizi.Station.replayed(path, library_dir) as station:
        station.detect()
        with pytest.raises(dizevizi.DIzevIziError):
            station.rx_sweep(other)
        report = station.conversation.report()
        assert report.startswith("replay diverged at operation ")
        assert "\n  expected: " in report and "\n  asked:    " in report


def test_a_replay_that_stops_early_fails_unless_partial(library_dir, tmp_path):
    path = tmp_path / "station.jsonl"
    with dizevizi.Station.recorded(path, "et", {"latency_ms": 0}, library_dir) as station:
        station.detect()
        station.rx_sweep(PLAN)
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        with dizevizi.Station.replayed(path, library_dir) as station:
            station.detect()
    assert (failure.value.code, failure.value.name) == (310, "DZSIM_ERR_REPLAY_SHORT")
    assert "operations of the recording" in failure.value.detail
    with dizevizi.Station.replayed(path, library_dir, partial=True) as station:
        station.detect()


def test_the_recording_context_manager_around_any_handle(library_dir, tmp_path):
    sim = dizevizi.SimulatedTester("pb", library_path=library_dir)
    try:
        with dizevizi.Recording(sim.handle(), tmp_path / "pb.jsonl", library_dir) as recording:
            with dizevizi.Station(recording.handle(), library_dir) as station:
                assert station.detect().model_type == 1
        assert (tmp_path / "pb.jsonl").read_text().startswith(
            '{"format":"dizevizi-recording","schema":1')
        with pytest.raises(dizevizi.DIzevIziError) as failure:
            dizevizi.Recording(sim.handle(), tmp_path / "no" / "such.jsonl", library_dir)
        assert (failure.value.code, failure.value.name) == (308, "DZSIM_ERR_FILE")
    finally:
        sim.close()


@pytest.mark.parametrize("text,detail", [
    ('{"format":"dizevizi-recording","schema":1}\n{"n":1,"op', "line 2: cut"),
    ('{"format":"dizevizi-recording","schema":9}\n', "schema version 9"),
    ("not a recording\n", "line 1"),
])
def test_spoiled_recordings_are_refused(library_dir, tmp_path, text, detail):
    path = tmp_path / "spoiled.jsonl"
    path.write_text(text)
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        dizevizi.Replay(path, library_dir)
    assert (failure.value.code, failure.value.name) == (309, "DZSIM_ERR_RECORDING")
    assert detail in failure.value.detail
