"""Every non-zero code a call can give: DIzevIzi's own and the switch-layer
codes it passes through (named by the library), and the simulator API's.
One exception type, DIzevIziError, carries the code with its name and
meaning."""

from collections.abc import Mapping

from . import facts

# The simulator API's codes (DIzevIziSim.h), which its library does not name.
SIM_CODES = {
    301: ("DZSIM_ERR_NULL", "a required pointer argument is null"),
    302: ("DZSIM_ERR_PRESET", "no simulator preset of that name"),
    303: ("DZSIM_ERR_FIELD", "no simulator field of that name"),
    304: ("DZSIM_ERR_VALUE", "the value is not valid for the field, or an index is out of range"),
    305: ("DZSIM_ERR_STARTED", "the field is fixed once the tester handle has been handed out"),
    306: ("DZSIM_ERR_REAL_TIME", "the virtual clock is not in use"),
    307: ("DZSIM_ERR_BUFFER", "the output buffer is too small"),
    308: ("DZSIM_ERR_FILE", "a recording file cannot be created or written"),
    309: ("DZSIM_ERR_RECORDING",
          "the recording is refused: it cannot be read, is cut or corrupt, or of another "
          "schema version, or larger than the reader's bounds"),
    310: ("DZSIM_ERR_REPLAY_SHORT",
          "the replay ended before the library asked for every operation of its recording"),
    399: ("DZSIM_ERR_INTERNAL", "an internal failure was caught at the simulator's boundary"),
    -9100: ("DZSIM_REPLAY_DIVERGED",
            "the replay diverged: the library asked for an operation the recording does not "
            "have next"),
}


class _Codes(Mapping):
    """code: (name, meaning) of every code a call can give: DIzevIzi's own
    and the switch-layer codes it passes through, as the library's code
    table names them (read when first asked), then the simulator API's."""

    def __init__(self):
        self._table = None

    def _codes(self):
        if self._table is None:
            table = facts.library_codes()
            table.pop(0, None)  # success is no failure
            table.update(SIM_CODES)
            self._table = table
        return self._table

    def __getitem__(self, code):
        return self._codes()[code]

    def __iter__(self):
        return iter(self._codes())

    def __len__(self):
        return len(self._codes())


CODES = _Codes()


def describe(code):
    """(name, meaning) of a code; for a code no table has, the library's
    fixed name and text of an unknown code."""
    if code in SIM_CODES:
        return SIM_CODES[code]
    core = facts._core()
    return facts._text(core.HXEXT_CodeName(code)), facts._text(core.HXEXT_CodeMeaning(code))


class DIzevIziError(Exception):
    """A call returned a non-zero code: `code`, `name`, `meaning`, the
    `function` that returned it and the library's `detail` text (the tester's
    or the simulator's last error), when there is one."""

    def __init__(self, function, code, detail=""):
        self.function = function
        self.code = code
        self.name, self.meaning = describe(code)
        self.detail = detail
        text = "%s returned %d (%s: %s)" % (function, code, self.name, self.meaning)
        if detail:
            text += ": " + detail
        super().__init__(text)

    def __reduce__(self):
        # Pickled by what it was made from (multiprocessing sends a worker's
        # exception back this way); Exception's own would call it with the text.
        return (type(self), (self.function, self.code, self.detail))
