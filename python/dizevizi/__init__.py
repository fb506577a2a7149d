"""DIzevIzi from Python: the library's exported functions through ctypes,
the simulated tester, and a small station layer.

    import dizevizi
    with dizevizi.Station.simulated("et") as station:
        station.detect()
        result = station.rx_sweep([dizevizi.SweepEntry(-84, -96, 0.5, 200, 0, (1, 2))])
        print(result.sensitivity)   # {(port, segment): dBm}
"""
from ._loader import ENV_VARIABLE, load
from ._prototypes import functions
from ._version import __version__
from .errors import CODES, DIzevIziError, describe
from .facts import ModelFacts, model_facts, model_of, model_types, rx_sweep_fact
from .plan import StepRecord, SweepEntry, sensitivity
from .recording import REPLAY_DIVERGED, Recording, Replay
from .simulator import PRESETS, SimulatedTester, field_names
from .station import Detection, Station, SweepResult, TxStep
from .sweep_record import CurveVerdict

__all__ = [
    "CODES", "CurveVerdict", "Detection", "MAX_TX_STEPS", "DIzevIziError", "ENV_VARIABLE",
    "ModelFacts", "PRESETS", "REPLAY_DIVERGED", "Recording", "Replay", "SimulatedTester", "Station",
    "StepRecord", "SweepEntry", "SweepResult", "TxStep", "__version__", "describe", "field_names",
    "functions", "load", "model_facts", "model_of", "model_types", "rx_sweep_fact", "sensitivity",
]


def __getattr__(name):
    # MAX_TX_STEPS comes from the library, loaded when first asked for.
    if name == "MAX_TX_STEPS":
        from . import facts

        return facts.tx_max_steps()
    raise AttributeError("module %r has no attribute %r" % (__name__, name))
