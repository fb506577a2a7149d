"""Receiver sweep plans: entries checked before anything is called, and the
sensitivity of a port found on its PER curve."""
import math
from dataclasses import dataclass, replace
from typing import Optional, Sequence, Tuple

MAX_SEGMENT = 31


@dataclass(frozen=True)
class SweepEntry:
    """One plan entry: levels from `from_dbm` to `to_dbm` in steps of `step_db`,
    `packets` packets of waveform `segment` per step, on each of `ports`
    (DUT ports 1..4, every port gets an entry of its own; empty: every port
    of the station), and the entry's own sensitivity limit `limit_dbm`
    (None: the sweep's)."""

    from_dbm: float
    to_dbm: float
    step_db: float = 0.5
    packets: int = 200
    segment: int = 0
    ports: Tuple[int, ...] = ()
    limit_dbm: Optional[float] = None


@dataclass(frozen=True)
class StepRecord:
    """One measured power step of one port."""

    entry: int  # index of the plan entry
    step: int  # index of the step within the entry
    port: int  # DUT port 1..4
    segment: int
    target_dbm: float  # the planned level
    level_dbm: float  # the level the port received, as the library reports it
    sent: int
    received: int
    per_percent: float


def _number(value, what):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError("%s must be a number, not %r" % (what, value))
    if not math.isfinite(value):
        raise ValueError("%s must be a finite number, not %r" % (what, value))
    return float(value)


def _whole(value, low, high, what):
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError("%s must be a whole number, not %r" % (what, value))
    if not low <= value <= high:
        raise ValueError("%s must be %d to %d, not %d" % (what, low, high, value))
    return value


def make_entry(item):
    """A SweepEntry from a SweepEntry or a dict with the keys "from", "to",
    "step", "packets", "segment", "ports", "limit" (the bench tool's plan file)."""
    if isinstance(item, SweepEntry):
        return item
    if not isinstance(item, dict):
        raise TypeError("a plan entry is a SweepEntry or a dict, not %r" % (item,))
    known = {"from", "to", "step", "packets", "segment", "ports", "limit"}
    unknown = set(item) - known
    if unknown:
        raise ValueError("unknown plan entry keys: %s" % ", ".join(sorted(unknown)))
    if "from" not in item or "to" not in item:
        raise ValueError("a plan entry needs \"from\" and \"to\"")
    if "ports" in item and not item["ports"]:
        raise ValueError("\"ports\" is empty: name the ports, or leave the field out for every "
                         "port")
    defaults = SweepEntry(0.0, 0.0)
    return SweepEntry(item["from"], item["to"], item.get("step", defaults.step_db),
                      item.get("packets", defaults.packets), item.get("segment", defaults.segment),
                      tuple(item.get("ports", defaults.ports)), item.get("limit"))


def check_plan(plan, port_count):
    """The plan as checked entries, each with its ports named (an entry
    without ports: every port); TypeError or ValueError for the first entry
    that nobody can play on a station with `port_count` DUT ports. A bench
    tool plan file's object ({"entries": [...]}) is taken as its list."""
    if isinstance(plan, dict) and isinstance(plan.get("entries"), list):
        plan = plan["entries"]
    if isinstance(plan, (dict, SweepEntry)) or not isinstance(plan, Sequence) or not plan:
        raise ValueError("a plan is a non-empty list of entries")
    checked = []
    for i, item in enumerate(plan):
        e = make_entry(item)
        if not e.ports:
            e = replace(e, ports=tuple(range(1, port_count + 1)))
        what = "plan entry %d" % (i + 1)
        _number(e.from_dbm, what + " from")
        _number(e.to_dbm, what + " to")
        if _number(e.step_db, what + " step") <= 0.0:
            raise ValueError("%s step must be above 0 dB, not %r" % (what, e.step_db))
        _whole(e.packets, 1, 1000000, what + " packets")
        _whole(e.segment, 0, MAX_SEGMENT, what + " segment")
        if not isinstance(e.ports, tuple) or not e.ports:
            raise ValueError("%s needs at least one port" % what)
        for port in e.ports:
            _whole(port, 1, port_count, what + " port")
        if len(set(e.ports)) != len(e.ports):
            raise ValueError("%s names a port twice" % what)
        if e.limit_dbm is not None:
            _number(e.limit_dbm, what + " limit")
        checked.append(e)
    return checked


def target_levels(entry, count):
    """The first `count` planned levels of an entry, as the library plans them."""
    descending = entry.from_dbm >= entry.to_dbm
    sign = -1.0 if descending else 1.0
    return [entry.from_dbm + sign * k * entry.step_db for k in range(count)]


FOUND, NOT_REACHED, BELOW_RANGE, NO_DATA = "found", "not reached", "below range", "no data"


def find_sensitivity(points, limit_percent=10.0) -> Tuple[str, Optional[float]]:
    """Where a PER curve (level, PER %) crosses `limit_percent`, as the bench
    tool finds it: (FOUND, level) interpolated between the two steps around
    the crossing, coming from the strong levels (a lowest step exactly at the
    limit is the crossing); (NOT_REACHED, None) when the PER is above the
    limit already at the strongest level; (BELOW_RANGE, None) when it is
    within the limit at every level; (NO_DATA, None) without a point."""
    if not points:
        return NO_DATA, None
    ordered = sorted(points, key=lambda p: -p[0])
    for i, (level, per) in enumerate(ordered):
        if per <= limit_percent:
            continue
        if i == 0:
            return NOT_REACHED, None
        above_level, above_per = ordered[i - 1]
        fraction = (limit_percent - above_per) / (per - above_per)
        return FOUND, above_level + fraction * (level - above_level)
    if ordered[-1][1] == limit_percent:
        return FOUND, ordered[-1][0]
    return BELOW_RANGE, None


def sensitivity(points, limit_percent=10.0) -> Optional[float]:
    """The level of find_sensitivity, None where it found none."""
    return find_sensitivity(points, limit_percent)[1]
