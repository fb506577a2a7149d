"""A simulated tester through the simulator's C API (DIzevIziSim.h)."""
import ctypes
import math

from . import _loader
from .errors import DIzevIziError

PRESETS = ("none", "pb", "et", "mimo", "zelb")


def _text(value):
    return value.encode("utf-8") if isinstance(value, str) else value


def call_checked(lib, name, *args):
    """Calls a DZSIM_* function; a non-zero code raises with the simulator's reason."""
    rc = getattr(lib, name)(*args)
    if rc != 0:
        detail = lib.DZSIM_LastError().decode("utf-8", "replace")
        raise DIzevIziError(name, rc, detail)
    return rc


def checked_handle(value):
    """The address of a tester handle as an int; TypeError for what cannot be
    one (not an int, in the first 64 KiB, not aligned for a pointer, or past
    the address space). Only the tester library knows a real handle, so an
    address that passes may still be wrong."""
    if isinstance(value, ctypes.c_void_p):
        value = value.value
    pointer = ctypes.sizeof(ctypes.c_void_p)
    if (isinstance(value, bool) or not isinstance(value, int) or value < 0x10000
            or value >= 2 ** (8 * pointer) or value % ctypes.alignment(ctypes.c_void_p)):
        raise TypeError("the tester handle is the address of a duvedHndl (aligned, above 64 KiB), "
                        "not %r" % (value,))
    return value


class SimulatedTester:
    """A simulated station: switch hardware of a preset, DUTs and faults set
    by field name (`field_names()` lists them), and the tester handle that
    DIzevIzi works on."""

    def __init__(self, preset="et", fields=None, library_path=None):
        if not isinstance(preset, str):
            raise TypeError("preset must be a text, one of %s" % ", ".join(PRESETS))
        self._lib = _loader.load(library_path).sim
        self._station = ctypes.c_void_p()
        self._call("DZSIM_Create", _text(preset), ctypes.byref(self._station))
        try:
            for name, value in (fields or {}).items():
                self.set(name, value)
        except Exception:
            self.close()
            raise

    def _call(self, name, *args):
        return call_checked(self._lib, name, *args)

    def _live(self):
        if not self._station:
            raise ValueError("the simulated tester is closed")
        return self._station

    def set(self, name, value):
        """Sets field `name` (such as "dut1.tx_power_dbm") to a number, a
        bool or a text."""
        name = _text(name)
        if isinstance(value, bool):
            self._call("DZSIM_SetField", self._live(), name, b"1" if value else b"0")
        elif isinstance(value, (int, float)):
            if isinstance(value, float) and not math.isfinite(value):
                raise ValueError("%s must be a finite number, not %r" % (name.decode(), value))
            self._call("DZSIM_SetField", self._live(), name, _text(repr(value)))
        elif isinstance(value, str):
            self._call("DZSIM_SetField", self._live(), name, _text(value))
        else:
            raise TypeError("a field value is a number, a bool or a text, not %r" % (value,))

    def get(self, name):
        """The value of field `name` as text, however long."""
        size = 1024
        while True:
            buffer = ctypes.create_string_buffer(size)
            rc = self._lib.DZSIM_GetField(self._live(), _text(name), buffer, size)
            if rc != 307:  # DZSIM_ERR_BUFFER: a longer value
                break
            size *= 4
        if rc != 0:
            self._call("DZSIM_GetField", self._live(), _text(name), buffer, size)
        return buffer.value.decode("utf-8", "replace")

    def clear_faults(self):
        self._call("DZSIM_ClearFaults", self._live())

    def sensitivity(self, port, segment=0):
        """What a sweep of DUT port `port` at `segment` should measure, dBm."""
        dbm = ctypes.c_double()
        self._call("DZSIM_GetSensitivity", self._live(), port, segment, ctypes.byref(dbm))
        return dbm.value

    def handle(self):
        """The tester handle (an address) that HXEXT_Init takes."""
        tester = ctypes.c_void_p()
        self._call("DZSIM_GetTester", self._live(), ctypes.byref(tester))
        return tester.value

    def clock_ms(self):
        ms = ctypes.c_uint64()
        self._call("DZSIM_ClockNow", self._live(), ctypes.byref(ms))
        return ms.value

    def advance_clock(self, ms):
        if isinstance(ms, bool) or not isinstance(ms, int) or ms < 0:
            raise ValueError("the clock advances by a whole number of ms, not %r" % (ms,))
        self._call("DZSIM_ClockAdvance", self._live(), ms)

    def capture(self, vsa=0):
        """The samples of the last capture of analyser `vsa` as complex numbers."""
        length = ctypes.c_int()
        self._call("DZSIM_GetCapture", self._live(), vsa, None, None, 0, ctypes.byref(length))
        n = length.value
        real, imag = (ctypes.c_double * max(n, 1))(), (ctypes.c_double * max(n, 1))()
        self._call("DZSIM_GetCapture", self._live(), vsa, real, imag, n, ctypes.byref(length))
        return [complex(real[i], imag[i]) for i in range(n)]

    def close(self):
        if self._station:
            self._lib.DZSIM_Destroy(self._station)
            self._station = ctypes.c_void_p()


def field_names(library_path=None):
    """Every field name of the simulator, ports and segments one by one."""
    lib = _loader.load(library_path).sim
    names, buffer = [], ctypes.create_string_buffer(256)
    while lib.DZSIM_FieldName(len(names), buffer, len(buffer)) == 0:
        names.append(buffer.value.decode())
    return names
