"""A tester's conversation recorded to a file, and replays of such a file
(DIzevIziSim.h, DZSIM_RecordStart and friends).

    sim = dizevizi.SimulatedTester("et")
    with dizevizi.Recording(sim.handle(), "station.jsonl") as recording:
        station = dizevizi.Station(recording.handle())
        station.detect()
        ...
    with dizevizi.Replay("station.jsonl") as replay:
        station = dizevizi.Station(replay.handle())
        station.detect()             # the same calls: the same results
        assert not replay.diverged, replay.report()
"""
import ctypes
import os

from . import _loader
from .simulator import call_checked, checked_handle

# What replayed operations answer once the library asked for something the
# recording does not have next.
REPLAY_DIVERGED = -9100


class _Conversation:
    def __init__(self, library_path):
        self._lib = _loader.load(library_path).sim
        self._conversation = ctypes.c_void_p()

    def _call(self, name, *args):
        return call_checked(self._lib, name, *args)

    def _live(self):
        if not self._conversation:
            raise ValueError("the %s has ended" % type(self).__name__.lower())
        return self._conversation

    def handle(self):
        """The tester handle (an address) to give DIzevIzi (HXEXT_Init)."""
        tester = ctypes.c_void_p()
        self._call("DZSIM_ConversationTester", self._live(), ctypes.byref(tester))
        return tester.value

    def close(self):
        """Ends it; give DIzevIzi another handle before using it again."""
        if self._conversation:
            conversation, self._conversation = self._conversation, ctypes.c_void_p()
            self._call("DZSIM_ConversationEnd", conversation)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Recording(_Conversation):
    """Records every operation DIzevIzi asks of `tester_handle` (the address
    of any tester handle, a SimulatedTester's or the tester library's) into
    the file at `path`, one flushed JSON line each. Closing it (or the end
    of a with block) closes the file and raises DIzevIziError 308 when a
    line could not be written."""

    def __init__(self, tester_handle, path, library_path=None):
        super().__init__(library_path)
        tester_handle = checked_handle(tester_handle)
        self._call("DZSIM_RecordStart", tester_handle, os.fsencode(path),
                   ctypes.byref(self._conversation))


class Replay(_Conversation):
    """A tester handle that answers from the recording at `path`. A cut,
    corrupt or foreign file raises DIzevIziError 309 naming its line.
    Closing a replay that left recorded operations unasked raises
    DIzevIziError 310, unless `partial` allows that."""

    def __init__(self, path, library_path=None, partial=False):
        super().__init__(library_path)
        self._call("DZSIM_ReplayStart", os.fsencode(path), ctypes.byref(self._conversation))
        if partial:
            self._call("DZSIM_ReplayPartial", self._conversation, 1)

    def report(self):
        """The divergence report ("" while the replay follows the recording)."""
        diverged = ctypes.c_int()
        size = 4096
        while True:
            buffer = ctypes.create_string_buffer(size)
            rc = self._lib.DZSIM_ReplayDivergence(self._live(), buffer, size,
                                                   ctypes.byref(diverged))
            if rc != 307:  # DZSIM_ERR_BUFFER: a longer report
                break
            size *= 4
        if rc != 0:
            self._call("DZSIM_ReplayDivergence", self._live(), buffer, size,
                       ctypes.byref(diverged))
        return buffer.value.decode("utf-8", "replace")

    @property
    def diverged(self):
        return self.report() != ""
