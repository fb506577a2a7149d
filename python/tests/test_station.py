"""The station layer on the simulated tester: detection, sweeps that measure
the simulated DUT, faults that raise with their code, and plans refused
before anything is called."""
import contextlib
import ctypes
import math

import pytest

import dizevizi
from conftest import SOURCE_DIR

PRESETS = {"none": 0, "pb": 1, "et": 2, "zelb": 3, "mimo": 4}
FULL_SWEEP = [{"from": -84, "to": -96, "step": 0.5, "packets": 200, "ports": [1, 2]}]


@pytest.mark.parametrize("preset", sorted(PRESETS))
def test_detection_on_every_preset(library_dir, preset):
    with dizevizi.Station.simulated(preset, library_path=library_dir) as station:
        if PRESETS[preset] == 0:
            with pytest.raises(dizevizi.DIzevIziError) as failure:
                station.detect()
            assert (failure.value.code, failure.value.name) == (3, "HXEXT_ERROR_HW_NOT_IDENTIFIED")
        else:
            assert station.detect().model_type == PRESETS[preset]


@pytest.mark.parametrize("preset,ports", [("et", (1, 2)), ("mimo", (1, 2, 3, 4))])
def test_sweep_finds_the_simulated_sensitivity(library_dir, preset, ports):
    fields = {"dut2.sensitivity_offset_db": 1.5}
    with dizevizi.Station.simulated(preset, fields, library_dir) as station:
        station.detect()
        plan = [dizevizi.SweepEntry(-84, -96, 0.5, 200, 0, ports)]
        result = station.rx_sweep(plan)
        assert sorted(result.sensitivity) == [(port, 0) for port in ports]
        for port in ports:
            expected = station.simulator.sensitivity(port, 0)
            assert abs(result.sensitivity[(port, 0)] - expected) <= 0.5, port
        assert len(result.steps) == 25 * len(ports)
        assert all(r.sent == 200 for r in result.steps)


def test_fault_raises_with_its_code_and_clears(et):
    et.simulator.set("fault.sequence_never_finishes", True)
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        et.rx_sweep(FULL_SWEEP)
    error = failure.value
    assert (error.function, error.code, error.name) == ("HXEXT_MpsRxPer_ET", 1115,
                                                        "HXEXT_ERROR_RX_SEQ_TIMEOUT")
    assert "30000 ms" in error.meaning and "1115" in str(error)
    et.simulator.clear_faults()
    assert all(not math.isnan(v) for v in et.rx_sweep(FULL_SWEEP).sensitivity.values())


@pytest.mark.parametrize("preset", ["pb", "et", "mimo"])
def test_sweeps_as_rounds_measure_as_sweeps_do(library_dir, preset):
    plans = [[{"from": -84, "to": -96, "step": 2, "packets": 100, "ports": [1]}],
             [{"from": -88, "to": -92, "step": 0.5, "packets": 200, "ports": [1]}]]
    if preset == "pb":
        plans = [[dict(e, segment=7, **{"from": e["from"] + 18, "to": e["to"] + 18})
                  for e in plan] for plan in plans]
    results = {}
    for as_rounds in (False, True):
        with dizevizi.Station.simulated(preset, library_path=library_dir) as station:
            station.detect()
            with contextlib.ExitStack() as run:
                if as_rounds:
                    run.enter_context(station.rounds())
                results[as_rounds] = [station.rx_sweep(plan).steps for plan in plans]
                if as_rounds:
                    with pytest.raises(dizevizi.DIzevIziError) as failure:
                        station.set_attenuation(1, 2412.0, -10.0)
                    assert failure.value.name == "HXEXT_ERROR_ROUNDS_OPEN"
            # The run is over: the switch is the caller's again.
            station.rx_sweep(plans[0])
    assert results[True] == results[False]


def test_refused_download_passes_the_switch_code(et):
    et.simulator.set("fault.reject_download", "1")
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        et.rx_sweep(FULL_SWEEP)
    assert failure.value.code < 0 and failure.value.name.startswith("RUVOR_ERROR_")


BAD_PLANS = [
    ([], ValueError),
    ({"from": -84, "to": -96}, ValueError),
    ([{"from": -84}], ValueError),
    ([{"from": -84, "to": -96, "step": 0}], ValueError),
    ([{"from": float("nan"), "to": -96}], ValueError),
    ([{"from": -84, "to": float("inf")}], ValueError),
    ([{"from": "-84", "to": -96}], TypeError),
    ([{"from": -84, "to": -96, "packets": 0}], ValueError),
    ([{"from": -84, "to": -96, "packets": 2.5}], TypeError),
    ([{"from": -84, "to": -96, "packets": True}], TypeError),
    ([{"from": -84, "to": -96, "segment": 32}], ValueError),
    ([{"from": -84, "to": -96, "segment": -1}], ValueError),
    ([{"from": -84, "to": -96, "ports": []}], ValueError),
    ([{"from": -84, "to": -96, "ports": [3]}], ValueError),  # the ET has two DUT ports
    ([{"from": -84, "to": -96, "ports": [1, 1]}], ValueError),
    ([{"from": -84, "to": -96, "rate": 6}], ValueError),
    ([{"from": -84, "to": -85, "ports": [1]}] * 31, ValueError),
]


@pytest.mark.parametrize("plan,error", BAD_PLANS)
def test_bad_plans_raise_before_anything_is_called(et, monkeypatch, plan, error):
    calls = []
    monkeypatch.setattr(et, "_call", lambda name, *args: calls.append(name))
    before = et.simulator.clock_ms()
    with pytest.raises(error):
        et.rx_sweep(plan)
    assert calls == [] and et.simulator.clock_ms() == before


@pytest.mark.parametrize("call", [
    lambda s: s.tx_capture([]),
    lambda s: s.tx_capture([float("nan")]),
    lambda s: s.tx_capture([15.0], port=3),
    lambda s: s.tx_capture([15.0], captures=0),
    lambda s: s.tx_capture([15.0] * 129),  # the library builds 128 steps at most
    lambda s: s.set_cw(float("inf")),
    lambda s: s.set_attenuation(1, float("nan"), -10.0),
    lambda s: s.set_attenuation(4, 2412.0, -10.0),
    lambda s: s.rx_sweep(FULL_SWEEP, per_limit=0),
])
def test_bad_arguments_raise_before_anything_is_called(et, monkeypatch, call):
    calls = []
    monkeypatch.setattr(et, "_call", lambda name, *args: calls.append(name))
    with pytest.raises(ValueError):
        call(et)
    assert calls == []


def test_tx_capture_measures_the_dut_power(et):
    steps = et.tx_capture([15.0, 10.0])
    for step in steps:
        # The DUT transmits 15 dBm with a fixed error of +0.1 dB on port 1.
        assert step.dut_dbm == pytest.approx(15.1, abs=0.3)


def test_tx_capture_of_the_most_steps_the_library_builds(et):
    header = (SOURCE_DIR / "include" / "DIzevIzi.h").read_text()
    assert "Describes the steps (up to %d;" % dizevizi.MAX_TX_STEPS in header
    steps = et.tx_capture([15.0] * dizevizi.MAX_TX_STEPS, captures=1)
    assert len(steps) == 128
    # Every step was built and captured: its gain offset is the switch's.
    assert all(step.gain_offset_db != 0.0 and step.measured_dbm is not None for step in steps)


def test_cw_and_attenuation_on_the_mimo_and_et(library_dir, et):
    # The library hands back the gain error minus the gain read back.
    assert et.set_attenuation(1, 2412.0, -10.0) == pytest.approx(10.0, abs=1.0)
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        et.set_cw(-40.0)  # the ET switch has no gain for DUT ports 3 and 4
    assert failure.value.code == 21
    with dizevizi.Station.simulated("mimo", library_path=library_dir) as mimo:
        mimo.detect()
        levels = mimo.set_cw(-40.0)
        assert sorted(levels) == [1, 2, 3, 4]
        assert all(abs(v + 40.0) < 0.5 for v in levels.values())


def test_a_given_tester_handle(library_dir):
    sim = dizevizi.SimulatedTester("zelb", library_path=library_dir)
    # No object lives in the first page, at an odd address or past the
    # address space: such a number is no tester handle.
    for bad in (0, 1, 0xFFFF, sim.handle() + 1, 2 ** (8 * ctypes.sizeof(ctypes.c_void_p)), -8):
        with pytest.raises(TypeError):
            dizevizi.Station(bad, library_dir)
    station = dizevizi.Station(ctypes.c_void_p(sim.handle()), library_dir)
    assert station.detect().serial == "ZELB0007"
    station.close()
    sim.close()


def test_sweep_before_detection_is_refused(library_dir):
    with dizevizi.Station.simulated("et", library_path=library_dir) as station:
        with pytest.raises(RuntimeError):
            station.rx_sweep(FULL_SWEEP)


def test_a_replaced_or_closed_station_no_longer_calls_the_library(library_dir):
    first = dizevizi.Station.simulated("et", library_path=library_dir)
    second = dizevizi.Station.simulated("mimo", library_path=library_dir)
    with pytest.raises(RuntimeError):
        first.detect()  # the library now works on the second tester
    assert second.detect().model_type == 4
    second.close()
    with pytest.raises(RuntimeError):
        second.detect()
    first.close()
