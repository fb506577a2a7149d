"""The simulator's fields by name: codes, names and texts of refusals, and
every fault kind reachable."""
import pytest

import dizevizi


@pytest.fixture
def sim(library_dir):
    tester = dizevizi.SimulatedTester("mimo", library_path=library_dir)
    yield tester
    tester.close()


@pytest.mark.parametrize("name,value,code,code_name", [
    ("no_such_field", 1, 303, "DZSIM_ERR_FIELD"),
    ("dut5.tx_power_dbm", 1, 303, "DZSIM_ERR_FIELD"),
    ("latency_ms", -1, 304, "DZSIM_ERR_VALUE"),
    ("latency_ms", "fast", 304, "DZSIM_ERR_VALUE"),
    ("dut1.tx_power_dbm", 1e9, 304, "DZSIM_ERR_VALUE"),
    ("fault.reply_fault", "sometimes", 304, "DZSIM_ERR_VALUE"),
])
def test_refused_fields_raise_with_code_and_text(sim, name, value, code, code_name):
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        sim.set(name, value)
    assert (failure.value.code, failure.value.name) == (code, code_name)
    assert failure.value.detail  # the simulator's own reason


def test_fields_fixed_once_the_handle_is_out(sim):
    sim.set("seed", 7)
    sim.handle()
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        sim.set("seed", 8)
    assert failure.value.code == 305 and "seed" in failure.value.detail
    sim.set("latency_ms", 0)
    assert (sim.get("seed"), sim.get("latency_ms")) == ("7", "0")


def test_unknown_preset_and_values_python_cannot_pass(library_dir):
    with pytest.raises(dizevizi.DIzevIziError) as failure:
        dizevizi.SimulatedTester("pxi", library_path=library_dir)
    assert failure.value.code == 302
    with pytest.raises(TypeError):
        dizevizi.SimulatedTester(2, library_path=library_dir)
    tester = dizevizi.SimulatedTester("et", library_path=library_dir)
    with pytest.raises(ValueError):
        tester.set("dut1.tx_power_dbm", float("nan"))
    with pytest.raises(TypeError):
        tester.set("dut1.tx_power_dbm", [1])
    tester.close()
    with pytest.raises(ValueError):
        tester.get("seed")


def test_every_field_reads_back_and_every_fault_kind_is_listed(sim, library_dir):
    names = dizevizi.field_names(library_dir)
    for name in names:
        sim.get(name)
    faults = [n for n in names if n.startswith("fault.")]
    assert {"fault.sequence_never_finishes", "fault.reject_download"} <= set(faults)
    for name in faults:
        value = sim.get(name)
        sim.set(name, value)  # what reads back sets again
    sim.set("fault.reply_fault", "garbled")
    assert sim.get("fault.reply_fault") == "garbled"
    sim.clear_faults()
    assert sim.get("fault.reply_fault") == ""


def test_clock_is_shared_and_advances(sim):
    before = sim.clock_ms()
    sim.advance_clock(1500)
    assert sim.clock_ms() - before == 1500
    with pytest.raises(ValueError):
        sim.advance_clock(-1)


def test_a_field_longer_than_any_first_guess_reads_back(sim):
    prefix = "L1_" + "X" * 5000
    sim.set("fault.fail_command_prefix", prefix)
    assert sim.get("fault.fail_command_prefix") == prefix
