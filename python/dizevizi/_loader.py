"""Finds and loads the two shared libraries: DIzevIzi and the simulator."""
import ctypes
import os
import sys

from . import _prototypes

ENV_VARIABLE = "DIZEVIZI_LIBRARY_PATH"

if sys.platform == "win32":
    LIBRARY_FILES = ("DIzevIzi.dll", "dizevizi_sim.dll")
    _PREFIX_FOLDER = "bin"
else:
    LIBRARY_FILES = ("libDIzevIzi.so", "libdizevizi_sim.so")
    _PREFIX_FOLDER = "lib"


class Libraries:
    """The loaded libraries: `core` (DIzevIzi) and `sim` (the simulator)."""

    def __init__(self, folder, core, sim, dll_directory=None):
        self.folder = folder
        self.core = core
        self.sim = sim
        self._dll_directory = dll_directory  # kept: closing it drops the folder again


_loaded = None


def candidate_folders(path=None):
    """Where the libraries are looked for, in order."""
    folders = []
    if path is not None:
        folders.append(os.fspath(path))
    if os.environ.get(ENV_VARIABLE):
        folders.append(os.environ[ENV_VARIABLE])
    here = os.path.dirname(os.path.abspath(__file__))
    # The prefix the package is installed in: <prefix>/Lib/site-packages/dizevizi
    # on Windows, <prefix>/lib/pythonX.Y/site-packages/dizevizi elsewhere.
    for up in (3, 4):
        prefix = os.path.normpath(os.path.join(here, *([os.pardir] * up)))
        folders.append(os.path.join(prefix, _PREFIX_FOLDER))
    folders.append(os.path.join(sys.prefix, _PREFIX_FOLDER))
    return folders


def _open(folder):
    dll_directory = None
    if sys.platform == "win32":
        # Python 3.8 and later search neither the current folder nor PATH
        # for the DLLs a DLL depends on (duved.dll, osclock.dll, vantor.dll).
        dll_directory = os.add_dll_directory(folder)
    core = ctypes.CDLL(os.path.join(folder, LIBRARY_FILES[0]))
    sim = ctypes.CDLL(os.path.join(folder, LIBRARY_FILES[1]))
    _prototypes.declare(core, _prototypes.CORE)
    _prototypes.declare(sim, _prototypes.SIM)
    return Libraries(folder, core, sim, dll_directory)


def load(path=None):
    """Loads the libraries once per process (from `path` when given) and
    returns them. A second call with another folder is refused: one process
    has one library state."""
    global _loaded
    if _loaded is not None:
        if path is not None and os.path.abspath(os.fspath(path)) != os.path.abspath(_loaded.folder):
            raise RuntimeError("dizevizi is already loaded from %s" % _loaded.folder)
        return _loaded
    tried = []
    for folder in candidate_folders(path):
        if os.path.isfile(os.path.join(folder, LIBRARY_FILES[0])) and os.path.isfile(
            os.path.join(folder, LIBRARY_FILES[1])
        ):
            _loaded = _open(os.path.abspath(folder))
            return _loaded
        tried.append(folder)
        if path is not None and len(tried) == 1:
            break
    raise OSError(
        "%s and %s not found in: %s (give the folder to dizevizi.load() or set %s)"
        % (LIBRARY_FILES[0], LIBRARY_FILES[1], ", ".join(tried), ENV_VARIABLE)
    )
