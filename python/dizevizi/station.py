"""A test station as a test engineer drives it: detection, receiver PER
sweeps from a plan, TX capture sequences, CW output and port attenuation,
each a few DIzevIzi calls whose codes become DIzevIziError."""
import contextlib
import ctypes
import math
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

from . import _loader, facts
from ._version import __version__
from .errors import DIzevIziError
from .plan import StepRecord, SweepEntry, check_plan, target_levels
from .sweep_record import CurveVerdict, judge_curve, now, record_text, sweep_record
from .recording import Recording, Replay
from .simulator import SimulatedTester, checked_handle

TX_PORTS = (1, 2)  # DUT port 1 faces the tester's left port, 2 the right

# The procedure and reader of each receiver sweep, and whether its entries
# hold port identifiers (else DUT port masks).
_SWEEPS = {
    facts.RX_SWEEP_GENERIC: ("HXEXT_MpsRxPer", "HXEXT_MpsGetRxPerResults", False),
    facts.RX_SWEEP_PB: ("HXEXT_MpsRxPer_PB", "HXEXT_MpsGetRxPerResults_PB", True),
    facts.RX_SWEEP_ET: ("HXEXT_MpsRxPer_ET", "HXEXT_MpsGetRxPerResults_ET", True),
}


@dataclass(frozen=True)
class Detection:
    model_type: int
    model: str
    serial: str


@dataclass
class SweepResult:
    steps: List[StepRecord]
    # Level of per_limit PER per (port, segment), None where none was found.
    sensitivity: Dict[Tuple[int, int], Optional[float]]
    per_limit: float
    # The verdict of each curve, as the bench tool gives it (status "found",
    # "not reached", "below range"; outcome against its limit).
    verdicts: Dict[Tuple[int, int], CurveVerdict] = field(default_factory=dict)
    entries: List[SweepEntry] = field(default_factory=list)
    limit_dbm: Optional[float] = None
    trigger_dbm: float = -25.0
    run: dict = field(default_factory=dict, repr=False, compare=False)

    @property
    def outcome(self):
        """"pass" when every curve passes its limit, else "fail"."""
        ok = self.verdicts and all(v.outcome == "pass" for v in self.verdicts.values())
        return "pass" if ok else "fail"

    def to_record(self, path=None, dut_ids=(), station_id="", operator="", meta=None):
        """The JSON record the bench tool writes for a sweep (as a dict),
        written to `path` when given."""
        record = sweep_record(self, self.run, tuple(dut_ids), station_id, operator, meta)
        if path is not None:
            with open(path, "w", encoding="utf-8") as f:
                f.write(record_text(record))
        return record


@dataclass(frozen=True)
class TxStep:
    step: int
    expected_dbm: float
    gain_offset_db: float  # the switch's gain between DUT and analyser
    measured_dbm: Optional[float]  # from the capture (simulated stations), None without signal

    @property
    def dut_dbm(self):
        return None if self.measured_dbm is None else self.measured_dbm - self.gain_offset_db


# The station whose tester handle the library works on: the library keeps
# one handle, so a station another one has replaced must not call it.
_active = None


def _array(ctype, values):
    return (ctype * len(values))(*values)


class Station:
    """DIzevIzi on one tester handle: Station.simulated("et") for a simulated
    station, or Station(handle) with the address of a tester handle from the
    tester library. One station at a time: the library has one state."""

    def __init__(self, tester_handle, library_path=None, simulator=None, conversation=None):
        tester_handle = checked_handle(tester_handle)
        self._lib = _loader.load(library_path).core
        self.simulator = simulator
        # The Recording or Replay the handle belongs to; the station ends it.
        self.conversation = conversation
        self.detection = None
        global _active
        _active = self
        self._call("HXEXT_Init", tester_handle)

    @classmethod
    def simulated(cls, preset="et", fields=None, library_path=None):
        """A station on a simulated tester of `preset` with `fields` set
        (names as SimulatedTester takes them)."""
        sim = SimulatedTester(preset, fields, library_path)
        try:
            station = cls(sim.handle(), library_path, simulator=sim)
        except Exception:
            sim.close()
            raise
        station.preset = preset
        return station

    @classmethod
    def recorded(cls, path, preset="et", fields=None, library_path=None):
        """A simulated station like simulated() whose conversation with its
        tester is recorded into the file at `path` (closing the station
        closes the file)."""
        sim = SimulatedTester(preset, fields, library_path)
        recording = None
        try:
            recording = Recording(sim.handle(), path, library_path)
            return cls(recording.handle(), library_path, simulator=sim, conversation=recording)
        except Exception:
            if recording is not None:
                recording.close()
            sim.close()
            raise

    @classmethod
    def replayed(cls, path, library_path=None, partial=False):
        """A station whose tester answers from the recording at `path`; its
        `conversation` (a Replay) says whether and where it diverged.
        Closing it raises DIzevIziError 310 when the calls asked for fewer
        operations than were recorded, unless `partial`."""
        replay = Replay(path, library_path, partial)
        try:
            return cls(replay.handle(), library_path, conversation=replay)
        except Exception:
            replay.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        global _active
        if _active is self:
            _active = None
        try:
            if self.conversation is not None:
                self.conversation.close()
        finally:
            if self.simulator is not None:
                self.simulator.close()

    def _call(self, name, *args):
        if _active is not self:
            raise RuntimeError("this station is closed, or another one has been opened since: "
                               "the library works on one tester handle at a time")
        rc = getattr(self._lib, name)(*args)
        if rc != 0:
            detail = self._lib.HXEXT_GetDUvedHndlLastErrMsg() or b""
            raise DIzevIziError(name, rc, detail.decode("utf-8", "replace"))

    def version(self):
        buffer = ctypes.create_string_buffer(256)
        self._call("HXEXT_GetVersion", buffer, len(buffer))
        return buffer.value.decode()

    def detect(self):
        """Identifies the switch hardware and creates its driver."""
        model, serial = ctypes.c_int(-1), ctypes.create_string_buffer(1024)
        self._call("HXEXT_MpsInitialize", ctypes.byref(model), serial, len(serial))
        self.detection = Detection(model.value,
                                   self._lib.HXEXT_ModelDescription(model.value).decode(),
                                   serial.value.decode("utf-8", "replace"))
        return self.detection

    def _model(self):
        """The facts of the detected model."""
        if self.detection is None:
            raise RuntimeError("detect() the hardware first")
        return facts.model_of(self.detection.model_type)

    def _port_id(self, model, port):
        if not 1 <= port <= len(model.port_ids):
            raise ValueError("the %s has DUT ports 1 to %d, not %r"
                             % (model.description, len(model.port_ids), port))
        return model.port_ids[port - 1]

    def _generator_on(self):
        # The generic sweep switches the generator port off at its end; a
        # station with a real tester sets it through its tester library.
        if self.simulator is not None:
            self.simulator.set("tester.vsg_port", 2)
            self.simulator.set("tester.vsg_enabled", 1)

    def rx_sweep(self, plan, per_limit=10.0, trigger_dbm=-25.0, limit_dbm=None):
        """Runs a receiver PER sweep of the plan (a list of SweepEntry or of
        dicts with "from", "to", "step", "packets", "segment", "ports",
        "limit", as the bench tool's plan file) with the detected model's
        procedure: the PB and ET sweeps one port at a time, the generic sweep
        all at once. Every port of an entry gets an entry of its own; an
        entry without ports plays every port of the station. Each (port,
        segment) curve is judged against its entry's limit, else
        `limit_dbm`."""
        model = self._model()
        routed = model.routed  # the sweep plays all its entries on one port
        start = now()
        clock_start = self.simulator.clock_ms() if self.simulator is not None else None
        entries = check_plan(plan, len(model.port_ids))
        limit = float(per_limit)
        if not 0.0 < limit < 100.0:
            raise ValueError("per_limit must be above 0 and below 100 %")
        if limit_dbm is not None and not math.isfinite(float(limit_dbm)):
            raise ValueError("limit_dbm must be a finite number")
        if not math.isfinite(float(trigger_dbm)):
            raise ValueError("trigger_dbm must be a finite number")
        parts = {}
        for index, e in enumerate(entries):
            for port in e.ports:
                parts.setdefault(port if routed else 0, []).append((index, e, port))
        for part in parts.values():
            most = facts.rx_sweep_fact(model.rx_sweep, facts.RX_FACT_MAX_ENTRIES)
            if len(part) > most:
                raise ValueError("a sweep takes at most %d entries (ports counted one by one), "
                                 "not %d" % (most, len(part)))
        steps = []
        for part in parts.values():
            steps += self._sweep_part(model, part, float(trigger_dbm))
        for r in steps:
            planned = entries[r.entry].packets
            if r.sent != planned:
                # A step the instrument did not play in full is no measurement.
                raise DIzevIziError(
                    "rx_sweep", 1115, "entry %d step %d of port %d played %d of %d packets"
                    % (r.entry + 1, r.step + 1, r.port, r.sent, planned))
        curves = {}
        for r in steps:
            curves.setdefault((r.port, r.segment), []).append((r.level_dbm, r.per_percent))
        limits = {}
        for e in entries:
            for port in e.ports:
                if e.limit_dbm is not None:
                    limits[(port, e.segment)] = float(e.limit_dbm)
        verdicts = {key: judge_curve(key[0], key[1], points, limit,
                                     limits.get(key, None if limit_dbm is None
                                                else float(limit_dbm)))
                    for key, points in sorted(curves.items())}
        result = SweepResult(steps, {k: v.value_dbm for k, v in verdicts.items()}, limit,
                             verdicts, entries, None if limit_dbm is None else float(limit_dbm),
                             float(trigger_dbm))
        result.run = self._run_facts(entries, start, clock_start)
        return result

    def _run_facts(self, entries, start, clock_start):
        """What a record says of the run besides its results."""
        library = self.version().split("\n")
        sim = self.simulator
        segments = sorted({e.segment for e in entries})
        facts = {
            "commandLine": "python: Station.rx_sweep", "toolVersion": "python " + __version__,
            "libraryVersion": library[0], "switchLayerVersion": library[1] if len(library) > 1
            else "", "testerVersion": "", "frequencyMHz": 0.0, "start": start, "end": now(),
            "stationTimeS": 0.0, "segments": [{"segment": s} for s in segments], "packetUs": {},
            "station": {"model": getattr(self, "preset", ""), "modelType":
                        self.detection.model_type, "modelName": self.detection.model,
                        "serial": self.detection.serial, "simulated": sim is not None,
                        "seed": 0, "latencyMs": 0, "clock": "real"}}
        if sim is not None:
            facts["stationTimeS"] = (sim.clock_ms() - clock_start) / 1000.0
            facts["frequencyMHz"] = float(sim.get("tester.freq_mhz"))
            facts["station"].update(
                seed=int(sim.get("seed")), latencyMs=int(float(sim.get("latency_ms"))),
                clock="real" if sim.get("real_time") in ("1", "true") else "virtual")
            for s in facts["segments"]:
                n = s["segment"]
                s["airtimeUs"] = float(sim.get("segment%d.airtime_us" % n))
                s["gapUs"] = float(sim.get("segment%d.gap_us" % n))
                facts["packetUs"][n] = s["airtimeUs"] + s["gapUs"]
        return facts

    def _sweep_part(self, model, part, trigger_dbm):
        n = len(part)
        segment = _array(ctypes.c_int, [e.segment for _, e, _ in part])
        start = _array(ctypes.c_double, [e.from_dbm for _, e, _ in part])
        stop = _array(ctypes.c_double, [e.to_dbm for _, e, _ in part])
        step = _array(ctypes.c_double, [e.step_db for _, e, _ in part])
        packets = _array(ctypes.c_int, [e.packets for _, e, _ in part])
        self._generator_on()
        self._call("HXEXT_MpsResetRxPerResults")
        procedure, _, identifiers = _SWEEPS[model.rx_sweep]
        if identifiers:
            ports = _array(ctypes.c_int, [self._port_id(model, p) for _, _, p in part])
        else:
            ports = _array(ctypes.c_int, [1 << (p - 1) for _, _, p in part])
        if model.rx_sweep == facts.RX_SWEEP_PB:
            self._call(procedure, segment, start, stop, step, packets, ports, n, trigger_dbm, False)
        elif model.rx_sweep == facts.RX_SWEEP_ET:
            self._call(procedure, segment, start, stop, step, packets, ports, n, trigger_dbm, None,
                       False)
        else:
            self._call(procedure, segment, start, stop, step, packets, ports, n)
        records = []
        for t, (index, entry, port) in enumerate(part):
            records += self._read_entry(model, t, index, entry, port)
        return records

    def _read_entry(self, model, t, index, entry, port):
        # The readers fill one row per step an entry may hold.
        rows = facts.rx_sweep_fact(model.rx_sweep, facts.RX_FACT_MAX_ENTRY_STEPS)
        levels = (ctypes.c_double * 4 * rows)()
        sent, received = (ctypes.c_int * rows)(), (ctypes.c_int * rows)()
        power1, power2 = (ctypes.c_double * rows)(), (ctypes.c_double * rows)()
        per, count = (ctypes.c_double * rows)(), ctypes.c_int()
        reader = _SWEEPS[model.rx_sweep][1]
        if model.rx_sweep == facts.RX_SWEEP_GENERIC:
            self._call(reader, t, levels, sent, received, per, ctypes.byref(count))
        else:
            self._call(reader, t, levels, sent, received, power1, power2, per, ctypes.byref(count))
        n = count.value
        targets = target_levels(entry, n)
        # The counters are unsigned on the instrument.
        return [StepRecord(index, k, port, entry.segment, targets[k], levels[k][port - 1],
                           sent[k] & 0xFFFFFFFF, received[k] & 0xFFFFFFFF, per[k])
                for k in range(n)]

    @contextlib.contextmanager
    def rounds(self, poll_ms=None):
        """A run of receiver rounds: the rx_sweep calls inside the block play
        as rounds that keep the switch's set-up from one to the next and poll
        the playback every `poll_ms` (HXEXT_MpsRxRoundsBegin; by default as
        often as the library allows, as the bench tool's rounds do); other calls
        that drive the instrument raise HXEXT_ERROR_ROUNDS_OPEN meanwhile.
        Leaving the block ends the run, also when it raises (that error
        is the one passed on)."""
        if poll_ms is None:
            poll_ms = facts.rx_sweep_fact(facts.RX_SWEEP_GENERIC, facts.RX_FACT_ROUND_POLL_MS_MIN)
        self._call("HXEXT_MpsRxRoundsBegin", int(poll_ms))
        try:
            yield self
        except BaseException:
            # The end closes the run in any case; its code would hide the
            # error in flight.
            self._lib.HXEXT_MpsRxRoundsEnd()
            raise
        self._call("HXEXT_MpsRxRoundsEnd")

    def tx_capture(self, levels_dbm, port=1, capture_us=200, captures=4, trigger_dbm=-25.0):
        """A TX capture sequence of one step per expected level on DUT port 1
        or 2: the switch's gain offset of each step and, on a simulated
        station, the power the capture holds for it."""
        model = self._model()
        levels = [float(v) for v in levels_dbm]
        if not levels or not all(math.isfinite(v) for v in levels):
            raise ValueError("levels_dbm is a non-empty list of finite levels")
        most = facts.tx_max_steps()
        if len(levels) > most:
            # The library would build the first ones and report no offset for the rest.
            raise ValueError("a TX capture takes at most %d levels, not %d" % (most, len(levels)))
        if port not in TX_PORTS:
            raise ValueError("the TX capture takes DUT port 1 or 2, not %r" % (port,))
        for value, what in ((capture_us, "capture_us"), (captures, "captures")):
            if isinstance(value, bool) or not isinstance(value, int) or value < 1:
                raise ValueError("%s must be a whole number of 1 or more, not %r" % (what, value))
        n = len(levels)
        if self.simulator is not None:
            self.simulator.set("tester.vsa_enabled", 1)
            self.simulator.set("tester.vsa_level_dbm", levels[0])
        self._call("HXEXT_MpsTxSequenceBuild", _array(ctypes.c_double, levels),
                   _array(ctypes.c_int, [capture_us] * n), _array(ctypes.c_int, [0] * n),
                   _array(ctypes.c_int, [0] * n), _array(ctypes.c_int, [captures] * n), n,
                   self._port_id(model, port), float(trigger_dbm))
        self._call("HXEXT_MpsInitiateCapture")
        self._call("HXEXT_MpsFinishCapture")
        offsets = (ctypes.c_double * n)()
        self._call("HXEXT_DBG_GetVsaSequenceStepGainError", offsets, n)
        measured = [None] * n
        if self.simulator is not None:
            rate = float(self.simulator.get("capture_sample_rate_hz"))
            per_step = int(round(captures * capture_us * 1e-6 * rate))
            samples = self.simulator.capture(0)
            for i in range(n):
                stretch = samples[i * per_step:(i + 1) * per_step]
                mw = sum(abs(x) ** 2 for x in stretch) / len(stretch) if stretch else 0.0
                measured[i] = 10.0 * math.log10(mw) if mw > 0.0 else None
        return [TxStep(i + 1, levels[i], offsets[i], measured[i]) for i in range(n)]

    def set_cw(self, level_dbm):
        """Continuous output at level_dbm on the DUT ports; the level each
        port gets, as the library reports it."""
        self._model()
        level = float(level_dbm)
        if not math.isfinite(level):
            raise ValueError("level_dbm must be a finite number")
        self._generator_on()
        self._call("HXEXT_MpsSetVsgCW", 0, 0, level)
        rows = facts.rx_sweep_fact(facts.RX_SWEEP_GENERIC, facts.RX_FACT_MAX_ENTRY_STEPS)
        levels = (ctypes.c_double * 4 * rows)()
        sent, received = (ctypes.c_int * rows)(), (ctypes.c_int * rows)()
        per, count = (ctypes.c_double * rows)(), ctypes.c_int()
        self._call("HXEXT_MpsGetRxPerResults", 0, levels, sent, received, per, ctypes.byref(count))
        return {p + 1: levels[0][p] for p in range(4) if abs(levels[0][p] + 999.0) > 0.001}

    def set_attenuation(self, port, freq_mhz, gain_db):
        """ET switch: sets the gain (dB) of DUT port 1 or 2 at freq_mhz;
        returns what HXEXT_MpsSetAttn hands back: the gain error minus the
        gain read back (0.0 on other models)."""
        model = self._model()
        if port not in TX_PORTS:
            raise ValueError("the attenuation takes DUT port 1 or 2, not %r" % (port,))
        freq, gain = float(freq_mhz), ctypes.c_double(float(gain_db))
        if not (math.isfinite(freq) and math.isfinite(gain.value)):
            raise ValueError("freq_mhz and gain_db must be finite numbers")
        self._call("HXEXT_MpsSetAttn", freq, self._port_id(model, port), ctypes.byref(gain))
        return gain.value


def __getattr__(name):
    # MAX_TX_STEPS: the steps HXEXT_MpsTxSequenceBuild builds, read from the
    # library when first asked for.
    if name == "MAX_TX_STEPS":
        return facts.tx_max_steps()
    raise AttributeError("module %r has no attribute %r" % (__name__, name))
