"""Finds and loads the two shared libraries: DIzevIzi and the simulator."""
import ctypes
import ctypes.util
import os
import sys

from . import _prototypes

ENV_VARIABLE = "DIZEVIZI_LIBRARY_PATH"

if sys.platform == "win32":
    LIBRARY_FILES = ("DIzevIzi.dll", "dizevizi_sim.dll")
    _PREFIX_FOLDER = "bin"
    # Other names each file may have in a folder (none on Windows).
    _OTHER_NAMES = ((), ())
else:
    LIBRARY_FILES = ("libDIzevIzi.so", "libdizevizi_sim.so")
    _PREFIX_FOLDER = "lib"
    # An installed system has the major-version names only (the link names
    # come with the development package).
    _OTHER_NAMES = (("libDIzevIzi.so.1",), ("libdizevizi_sim.so.1",))
# Installed packages keep the simulator and the stand-in tester libraries in
# a folder of their own beside the library.
_SIM_SUBFOLDER = "dizevizi-sim"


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
    unique = []
    for folder in folders:
        if os.path.normpath(folder) not in [os.path.normpath(f) for f in unique]:
            unique.append(folder)
    return unique


def _file_in(folder, which):
    """The path of library `which` (0 core, 1 simulator) in `folder`, or None."""
    for name in (LIBRARY_FILES[which],) + _OTHER_NAMES[which]:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    return None


def _pair_in(folder):
    """The core and simulator paths when `folder` holds both, else None."""
    core = _file_in(folder, 0)
    if core is None:
        return None
    sim = _file_in(folder, 1) or _file_in(os.path.join(folder, _SIM_SUBFOLDER), 1)
    return (core, sim) if sim else None


def _system_folder():
    """The folder the system's loader finds the library in (ctypes.util),
    when it finds it at all."""
    name = ctypes.util.find_library("DIzevIzi")
    if not name:
        return None
    if os.path.isabs(name):
        return os.path.dirname(name)
    # On Linux find_library gives the file name only: the loader's folders.
    for folder in _loader_folders():
        if os.path.isfile(os.path.join(folder, name)):
            return folder
    return None


def _loader_folders():
    folders = [f for f in os.environ.get("LD_LIBRARY_PATH", "").split(os.pathsep) if f]
    try:
        import sysconfig

        multiarch = sysconfig.get_config_var("MULTIARCH")
    except ImportError:  # pragma: no cover - sysconfig is in every Python 3
        multiarch = None
    for base in ("/usr/local/lib", "/usr/lib", "/lib"):
        if multiarch:
            folders.append(os.path.join(base, multiarch))
        folders.append(base)
    return folders


def _open(folder, core_path, sim_path):
    dll_directory = None
    if sys.platform == "win32":
        # Python 3.8 and later search neither the current folder nor PATH
        # for the DLLs a DLL depends on (duved.dll, osclock.dll, vantor.dll).
        dll_directory = os.add_dll_directory(folder)
        core = ctypes.CDLL(core_path)
        sim = ctypes.CDLL(sim_path)
    else:
        # The simulator first: it brings the stand-in tester, timer and clock
        # libraries from its own folder, which the library (without a
        # RUNPATH of its own) then finds loaded by name.
        sim = ctypes.CDLL(sim_path, mode=ctypes.RTLD_GLOBAL)
        core = ctypes.CDLL(core_path)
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
    folders = candidate_folders(path)
    if path is None:
        system = _system_folder()
        if system:
            folders.append(system)
    for folder in folders:
        pair = _pair_in(folder)
        if pair:
            _loaded = _open(os.path.abspath(folder), *pair)
            return _loaded
        tried.append(folder)
        if path is not None and len(tried) == 1:
            break
    raise OSError(
        "%s and %s not found in: %s (give the folder to dizevizi.load() or set %s)"
        % (LIBRARY_FILES[0], LIBRARY_FILES[1], ", ".join(tried), ENV_VARIABLE)
    )
