"""What the library knows of its model types, their DUT ports and receiver
sweeps, and of its codes: read from the library, never restated here.

    facts = dizevizi.model_facts()          # {model type: ModelFacts}
    types = dizevizi.model_types()          # ModelType.PB, ModelType.ET, ...
"""
import ctypes
import enum
from dataclasses import dataclass
from typing import Dict, Tuple

from . import _loader

# Receiver sweeps (HXEXT_RX_SWEEP_* of DIzevIzi.h)
RX_SWEEP_GENERIC, RX_SWEEP_PB, RX_SWEEP_ET = 0, 1, 2
# Facts of a receiver sweep (HXEXT_RX_FACT_*)
RX_FACT_MAX_ENTRIES = 0
RX_FACT_MAX_ENTRY_STEPS = 1
RX_FACT_MAX_STEPS = 2
RX_FACT_SEQUENCE_STEPS = 3
RX_FACT_LEAD_PACKETS = 4
RX_FACT_ONE_PORT = 5
RX_FACT_KEEPS_SEQUENCE_MODE = 6
RX_FACT_WAIT_POLLS = 7
RX_FACT_POLL_SLEEP_MS = 8
RX_FACT_BUDGET_MS_PER_PACKET = 9
RX_FACT_BUDGET_MS_PER_POLL = 10
RX_FACT_ROUND_POLL_MS_MIN = 11
RX_FACT_ROUND_POLL_MS_MAX = 12
RX_FACT_ROUND_WAIT_MS = 13


@dataclass(frozen=True)
class ModelFacts:
    model_type: int
    name: str  # "PB", "ET", ...: ModelType's member names
    description: str  # "ET switch", ...
    port_ids: Tuple[int, ...]  # port identifier of DUT port 1, 2, ...
    rx_sweep: int  # RX_SWEEP_*
    max_level_dbm: float
    level_span_db: float
    routed: bool  # its receiver sweep routes a whole sweep to one DUT port


def _core(library_path=None):
    return _loader.load(library_path).core


def _text(value):
    return value.decode("utf-8", "replace")


def model_facts(library_path=None) -> Dict[int, ModelFacts]:
    """Every model type of the library with its facts."""
    core = _core(library_path)
    facts = {}
    for t in range(core.HXEXT_ModelTypeCount()):
        ports = tuple(core.HXEXT_ModelPortId(t, p + 1) for p in range(core.HXEXT_ModelPortCount(t)))
        sweep = core.HXEXT_ModelRxSweep(t)
        facts[t] = ModelFacts(t, _text(core.HXEXT_ModelName(t)),
                              _text(core.HXEXT_ModelDescription(t)), ports, sweep,
                              core.HXEXT_ModelMaxLevel(t), core.HXEXT_ModelLevelSpan(t),
                              bool(core.HXEXT_RxSweepFact(sweep, RX_FACT_ONE_PORT)))
    return facts


def model_types(library_path=None):
    """The model types as an IntEnum named by the library (ModelType.NONE,
    ModelType.PB, ModelType.ET, ModelType.ZELB, ModelType.MIMO)."""
    facts = model_facts(library_path)
    return enum.IntEnum("ModelType", [(f.name.upper(), t) for t, f in facts.items()])


def model_of(model_type, library_path=None) -> ModelFacts:
    """The facts of one model type; ValueError for a type the library lacks."""
    facts = model_facts(library_path)
    if model_type not in facts:
        raise ValueError("the library has no model type %r" % (model_type,))
    return facts[model_type]


def rx_sweep_fact(sweep, fact, library_path=None):
    """A fact (RX_FACT_*) of a receiver sweep (RX_SWEEP_*)."""
    return _core(library_path).HXEXT_RxSweepFact(sweep, fact)


def tx_max_steps(library_path=None):
    """The most steps a TX capture sequence holds (HXEXT_TxSequenceMaxSteps)."""
    return _core(library_path).HXEXT_TxSequenceMaxSteps()


def library_codes(library_path=None):
    """{code: (name, meaning)} of the library's code table, in its order."""
    core = _core(library_path)
    count = core.HXEXT_CodeList(None, 0)
    codes = (ctypes.c_int * count)()
    core.HXEXT_CodeList(codes, count)
    return {c: (_text(core.HXEXT_CodeName(c)), _text(core.HXEXT_CodeMeaning(c))) for c in codes}
