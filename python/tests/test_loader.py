"""Where the package finds the libraries: a build folder, an installed
system's split layout (the simulator and the stand-ins in dizevizi-sim/
beside the library), and the system loader's folders."""
import os
import pathlib
import subprocess
import sys

import pytest

PYTHON_DIR = pathlib.Path(__file__).resolve().parents[1]


def _run(code, env):
    return subprocess.run(
        [sys.executable, "-c", code],
        env=env,
        cwd=str(PYTHON_DIR),
        capture_output=True,
        text=True,
        timeout=60,
    )


def _first(folder, pattern):
    return sorted(pathlib.Path(folder).rglob(pattern))[0]


def _split_layout(library_dir, root):
    """The installed layout, with links to the libraries of a build folder or
    of an unpacked package."""
    lib = root / "lib"
    sim = lib / "dizevizi-sim"
    sim.mkdir(parents=True)
    os.symlink(_first(library_dir, "libDIzevIzi.so*"), lib / "libDIzevIzi.so.1")
    os.symlink("libDIzevIzi.so.1", lib / "libDIzevIzi.so")  # the development package's link name
    os.symlink(_first(library_dir, "libdizevizi_sim.so*"), sim / "libdizevizi_sim.so.1")
    for name in ("libduved.so", "libvantor.so", "libosclock.so"):
        os.symlink(_first(library_dir, name), sim / name)
    return lib


@pytest.mark.skipif(sys.platform == "win32", reason="the split layout is the Linux packages'")
def test_installed_layout_is_found_by_folder_and_through_the_loader(library_dir, tmp_path):
    lib = _split_layout(library_dir, tmp_path)
    probe = (
        "import dizevizi; libs = dizevizi.load(%r); print(libs.folder);"
        "print(dizevizi.Station.simulated('et', {'latency_ms': 0}).detect())"
    )
    env = {k: v for k, v in os.environ.items() if k not in ("DIZEVIZI_LIBRARY_PATH", "LD_LIBRARY_PATH")}
    by_folder = _run(probe % str(lib), env)
    assert by_folder.returncode == 0, by_folder.stderr
    assert by_folder.stdout.splitlines()[0] == str(lib)

    # Nothing named: the folder the system's loader searches (here through
    # LD_LIBRARY_PATH, as ldconfig's cache would on an installed system).
    env["LD_LIBRARY_PATH"] = str(lib)
    by_loader = _run(probe.replace("%r", "") % (), env)
    assert by_loader.returncode == 0, by_loader.stderr
    assert by_loader.stdout.splitlines()[0] == str(lib)


def test_the_refusal_names_each_folder_once(tmp_path):
    env = {k: v for k, v in os.environ.items() if k not in ("DIZEVIZI_LIBRARY_PATH", "LD_LIBRARY_PATH")}
    env["DIZEVIZI_LIBRARY_PATH"] = str(tmp_path)
    result = _run("import dizevizi; dizevizi.load()", env)
    assert result.returncode != 0
    message = result.stderr.strip().splitlines()[-1]
    listed = message.split(" not found in: ")[1].split(" (give")[0].split(", ")
    assert len(listed) == len(set(os.path.normpath(f) for f in listed)), message
