"""Every non-zero code a call can give: DIzevIzi's own, the switch-layer
codes it passes through, and the simulator API's. One exception type,
DIzevIziError, carries the code with its name and meaning."""

# code: (name, meaning)
CODES = {
    # DIzevIzi
    1: ("HXEXT_ERROR_NO_BUFFER", "no output buffer, or it is too small"),
    2: ("HXEXT_ERROR_NO_TESTER", "no tester handle"),
    3: ("HXEXT_ERROR_HW_NOT_IDENTIFIED", "the switch hardware was not identified"),
    4: ("HXEXT_ERROR_NOT_INITIALISED", "the library is not initialised (HXEXT_Init)"),
    5: ("HXEXT_ERROR_TESTER_SETTINGS", "applying the tester settings failed"),
    6: ("HXEXT_ERROR_CAPTURE", "a capture failed or produced no data"),
    8: ("HXEXT_ERROR_ZELB_ENABLE", "the Zelb adapter could not be enabled"),
    9: ("HXEXT_ERROR_ZELB_SETUP", "the Zelb switch capture could not be set up"),
    10: ("HXEXT_ERROR_NOT_ZELB", "not a Zelb adapter, or it refused the attenuation"),
    11: ("HXEXT_ERROR_CONNECT", "the switch driver could not connect to the hardware"),
    12: ("HXEXT_ERROR_VSG_PORT_OFF", "the VSG port of the tester is switched off"),
    13: ("HXEXT_ERROR_VSG_WAVE", "the switch refused the VSG wave or segment operation"),
    14: ("HXEXT_ERROR_STEP_ADD", "a sequence step could not be added"),
    15: ("HXEXT_ERROR_TEST_INDEX", "the PER test index is beyond the tests of the last run"),
    16: ("HXEXT_ERROR_TEST_COUNT", "the number of PER tests is 0 or more than 30"),
    17: ("HXEXT_ERROR_STEPS_PER_TEST", "a PER test has more than 200 power steps"),
    18: ("HXEXT_ERROR_STEPS_TOTAL", "all PER tests together have more than 256 power steps"),
    19: ("HXEXT_ERROR_LEVEL_TOO_HIGH", "the highest level is above what the model can produce"),
    20: ("HXEXT_ERROR_RANGE_TOO_WIDE", "the power range plus the port offset spread is too wide"),
    21: ("HXEXT_ERROR_PORT_ATTENUATION", "a port attenuation could not be set"),
    22: ("HXEXT_ERROR_PORT_OFFSET", "a DUT port power-level offset is out of range"),
    23: ("HXEXT_ERROR_CAPTURE_ACTIVE", "a TX capture is already initiated"),
    24: ("HXEXT_ERROR_NO_CAPTURE", "no TX capture was initiated"),
    25: ("HXEXT_ERROR_UNPLAYABLE", "an argument nobody can play (nothing was sent)"),
    26: ("HXEXT_ERROR_NOT_BUILT", "no TX sequence is built: the last build was refused"),
    1115: ("HXEXT_ERROR_RX_SEQ_TIMEOUT",
           "the receive sequence did not play the whole plan: it did not finish within "
           "30000 ms, or a step sent fewer packets than planned"),
    1116: ("HXEXT_ERROR_STEPS_UNREGULATED",
           "the switch could not regulate some steps to their levels: they are stored as not "
           "measured, the others were measured"),
    -200: ("HXEXT_ERROR_INTERNAL", "an internal failure was caught at the library boundary"),
    # Switch layer, passed through
    100: ("RUVOR_NOT_SUPPORTED", "the operation is not supported by this model"),
    -1: ("RUVOR_ERROR_STEP_TABLE_FULL", "no step was added, the sequence is full"),
    -100: ("RUVOR_ERROR_INVALID_ARGUMENT", "an argument is out of range"),
    -101: ("RUVOR_ERROR_NULL_POINTER", "a buffer is null, or no tester handle"),
    -102: ("RUVOR_ERROR_NOT_CONNECTED", "not connected, or connecting failed"),
    -103: ("RUVOR_ERROR_NO_DRIVER", "no switch driver exists"),
    -104: ("RUVOR_ERROR_CREATE_FAILED",
           "the driver or sequence could not be created, or the instrument rejected a "
           "downloaded step table (RUVOR_ERROR_DOWNLOAD_REJECTED)"),
    -105: ("RUVOR_ERROR_BUFFER_TOO_SMALL", "the text buffer is shorter than the stored text"),
    -106: ("RUVOR_ERROR_VSG_PORT", "the VSG port of the tester is neither LEFT nor RIGHT"),
    -107: ("RUVOR_ERROR_TIMEOUT", "a wait operation timed out"),
    -109: ("RUVOR_ERROR_STEP_TYPE", "the step does not fit the sequence type"),
    -110: ("RUVOR_ERROR_SEQ_FREQUENCY", "the sequence frequency is missing or not set"),
    -111: ("RUVOR_ERROR_STEP_LEVEL", "setting a step level failed"),
    -112: ("RUVOR_ERROR_STEP_TRIGGER", "setting a step trigger level failed"),
    -113: ("RUVOR_ERROR_MW_TABLE", "reading a middleware table failed"),
    -114: ("RUVOR_ERROR_WAVE_LOAD", "loading the waveform (or command file) failed"),
    -115: ("RUVOR_ERROR_INSTRUMENT",
           "the instrument refused a command or operation, or answered a read-back with a "
           "malformed table: nothing it reports is a measurement"),
    # Simulator API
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


def describe(code):
    """(name, meaning) of a code; a negative code no table knows is still a
    switch-layer code passed through."""
    if code in CODES:
        return CODES[code]
    if code < 0:
        return ("RUVOR_ERROR_%d" % -code, "a switch-layer error code passed through")
    return ("UNKNOWN_%d" % code, "a code this package does not know")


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
