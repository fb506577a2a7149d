"""The judged sensitivities of a receiver sweep and its run record: the same
verdicts the bench tool gives and the same JSON record it writes (schema
version 2, apps/dizevizi/schema/record.schema.json), so that a Python station
files what the tool files."""
import datetime
import json
import uuid
from dataclasses import dataclass
from typing import Dict, List, Optional, Tuple

from .plan import BELOW_RANGE, FOUND, NOT_REACHED, find_sensitivity

RECORD_SCHEMA_VERSION = 2


@dataclass(frozen=True)
class CurveVerdict:
    """The sensitivity of one (port, segment) curve judged against its limit."""

    port: int
    segment: int
    status: str  # "found", "not reached", "below range", "no data"
    value_dbm: Optional[float]  # the level of the PER limit, when found
    limit_dbm: Optional[float]  # highest sensitivity that passes; None: any
    outcome: str  # "pass" or "fail"
    note: str
    lowest_dbm: Optional[float]  # levels swept
    highest_dbm: Optional[float]


def judge_curve(port, segment, points, per_limit, limit_dbm) -> CurveVerdict:
    """A curve's verdict as the tool gives it: a sensitivity found passes at
    or below the limit; one never reached fails; a PER within the limit at
    every level passes only when the sweep went down to the limit."""
    status, value = find_sensitivity(points, per_limit)
    levels = [level for level, _ in points]
    lowest = min(levels) if levels else None
    highest = max(levels) if levels else None
    note = ""
    if status == FOUND:
        outcome = "pass" if limit_dbm is None or value <= limit_dbm else "fail"
    elif status == NOT_REACHED:
        outcome = "fail"
        note = "PER above %g %% even at the highest level swept, %.1f dBm" % (per_limit, highest)
    elif status == BELOW_RANGE:
        outcome = "pass"
        note = ("PER within %g %% at every level swept: the sensitivity lies below %.1f dBm, "
                "the lowest level swept" % (per_limit, lowest))
        if limit_dbm is not None and lowest > limit_dbm:
            outcome = "fail"
            note += ", which is above the limit %.1f dBm: sweep down to it" % limit_dbm
    else:
        outcome, note = "fail", "no step was measured"
    return CurveVerdict(port, segment, status, value, limit_dbm, outcome, note, lowest, highest)


def _utc(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (moment.microsecond // 1000)


def _text_or_none(text):
    return text if text else None


def sweep_record(result, run, dut_ids=(), station_id="", operator="", meta=None):
    """The JSON record (a dict) of a SweepResult and the facts of its run
    (`run`: a dict with the station, versions, times and segments)."""
    rates = {s["segment"]: s.get("rateMbps", 0.0) for s in run["segments"]}
    measurements = []
    for (port, segment), v in sorted(result.verdicts.items()):
        m = {"name": "sensitivity.port%d.segment%d" % (port, segment), "kind": "sensitivity",
             "port": port, "segment": segment, "repeat": 1, "unit": "dBm",
             "value": v.value_dbm, "limits": {} if v.limit_dbm is None else {"high": v.limit_dbm},
             "outcome": v.outcome, "status": v.status, "rateMbps": rates.get(segment, 0.0),
             "perLimitPercent": result.per_limit}
        if v.note:
            m["note"] = v.note
        if v.lowest_dbm is not None:
            m["lowestLevelDbm"], m["highestLevelDbm"] = v.lowest_dbm, v.highest_dbm
        if port <= len(dut_ids) and dut_ids[port - 1]:
            m["dutId"] = dut_ids[port - 1]
        measurements.append(m)
    steps = [{"repeat": 1, "entry": r.entry + 1, "step": r.step + 1, "port": r.port,
              "segment": r.segment, "rateMbps": rates.get(r.segment, 0.0),
              "targetDbm": r.target_dbm, "levelDbm": r.level_dbm, "sent": r.sent,
              "received": r.received, "perPercent": r.per_percent,
              "perWithinLimit": r.per_percent <= result.per_limit} for r in result.steps]
    failed = any(m["outcome"] != "pass" for m in measurements) or not measurements
    airtime = sum(r.sent * run["packetUs"].get(r.segment, 0.0) for r in result.steps) * 1e-6
    plan = {"entries": [dict({"from": e.from_dbm, "to": e.to_dbm, "step": e.step_db,
                              "packets": e.packets, "segment": e.segment, "ports": list(e.ports)},
                             **({} if e.limit_dbm is None else {"limit": e.limit_dbm}))
                        for e in result.entries],
            "perLimitPercent": result.per_limit, "repeat": 1, "triggerDbm": result.trigger_dbm,
            "offsetsDb": [], "planFile": "", "limitDbm": result.limit_dbm}
    return {
        "schemaVersion": RECORD_SCHEMA_VERSION,
        "run": {
            "id": str(uuid.uuid4()), "command": "sweep", "commandLine": run["commandLine"],
            "stationId": _text_or_none(station_id), "operator": _text_or_none(operator),
            "dut": [{"port": p + 1, "id": d} for p, d in enumerate(dut_ids) if d],
            "meta": {str(k): str(v) for k, v in (meta or {}).items()},
            "toolVersion": run["toolVersion"], "libraryVersion": run["libraryVersion"],
            "switchLayerVersion": run["switchLayerVersion"], "testerVersion": run["testerVersion"],
            "station": run["station"], "frequencyMHz": run["frequencyMHz"],
            "segments": run["segments"], "plan": plan,
            "startTime": _utc(run["start"]), "endTime": _utc(run["end"]),
            "durationS": (run["end"] - run["start"]).total_seconds(),
            "stationTimeS": run["stationTimeS"],
            "packetsPlayed": sum(r.sent for r in result.steps), "packetAirtimeS": airtime,
        },
        "outcome": "fail" if failed else "pass",
        "measurements": measurements,
        "steps": steps,
    }


def record_text(record):
    """The record as the tool writes it to a file."""
    return json.dumps(record, indent=2) + "\n"


def now():
    return datetime.datetime.now(datetime.timezone.utc)


__all__ = ["CurveVerdict", "RECORD_SCHEMA_VERSION", "judge_curve", "record_text", "sweep_record"]
