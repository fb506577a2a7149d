"""The package against the headers and sources it wraps: every exported
function declared, every code named as the library names it, the version
the library's, and the documented example the one the tests run."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

import dizevizi
from conftest import PYTHON_DIR, SOURCE_DIR


def header_functions(header):
    text = (SOURCE_DIR / "include" / header).read_text()
    return set(re.findall(r"DIZEVIZI_CALL\s+((?:HXEXT|DZSIM)_\w+)\s*\(", text))


def test_every_exported_function_is_declared(library_dir):
    declared = set(dizevizi.functions())
    assert header_functions("DIzevIzi.h") | header_functions("DIzevIziSim.h") == declared
    libs = dizevizi.load(library_dir)
    for name in declared:
        function = getattr(libs.core if name.startswith("HXEXT") else libs.sim, name)
        assert function.argtypes is not None, name


def header_codes(header, pattern):
    """{code: first name} of the codes a header names."""
    codes = {}
    for name, code in re.findall(pattern, (SOURCE_DIR / "include" / header).read_text()):
        codes.setdefault(int(code), name)
    return codes


def test_every_code_has_the_library_name(library_dir):
    dizevizi.load(library_dir)
    enum = r"\b((?:HXEXT|RUVOR)_(?:ERROR_\w+|NOT_SUPPORTED))\s*=\s*(-?\d+)"
    codes = header_codes("DIzevIzi.h", enum)
    codes.update(header_codes("DIzevIziSim.h", r"#define (DZSIM_\w+) \(?(-?\d+)\)?"))
    codes.pop(0, None)
    assert len(codes) > 50
    missing = {code: name for code, name in codes.items() if code not in dizevizi.CODES}
    assert not missing
    # -104 has two names in the switch layer; the table gives the first.
    assert {code: dizevizi.CODES[code][0] for code in codes} == codes
    assert all(dizevizi.CODES[code][1] for code in codes)
    assert set(dizevizi.CODES) == set(codes)


def test_model_names_and_port_ids_come_from_the_library(library_dir):
    dizevizi.load(library_dir)
    types = dizevizi.model_types()
    assert [(t.name, int(t)) for t in types] == [
        ("NONE", 0), ("PB", 1), ("ET", 2), ("ZELB", 3), ("MIMO", 4)]
    facts = dizevizi.model_facts()
    assert facts[types.ET].port_ids == (2, 3) and facts[types.MIMO].port_ids == (2, 3, 6, 7)
    assert facts[types.PB].routed and not facts[types.ZELB].routed
    assert facts[types.ET].description == "ET switch"


def test_version_follows_the_library(library_dir):
    cmake = (SOURCE_DIR / "CMakeLists.txt").read_text()
    assert "VERSION %s " % dizevizi.__version__ in cmake
    with dizevizi.Station.simulated("none", library_path=library_dir) as station:
        assert station.version().startswith("DIzevIzi: %s." % dizevizi.__version__)


def test_load_from_a_folder_without_the_libraries_says_where_it_looked(tmp_path):
    code = "import dizevizi; dizevizi.load(%r)" % str(tmp_path)
    env = dict(os.environ, PYTHONPATH=str(PYTHON_DIR))
    env.pop(dizevizi.ENV_VARIABLE, None)
    run = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True)
    assert run.returncode != 0 and str(tmp_path) in run.stderr


def test_documented_example_is_the_example_and_runs(library_dir):
    example = (PYTHON_DIR / "examples" / "et_sensitivity.py").read_text()
    page = (SOURCE_DIR / "docs" / "station-programming.md").read_text()
    assert "```python\n" + example + "```" in page
    env = dict(os.environ, PYTHONPATH=str(PYTHON_DIR), **{dizevizi.ENV_VARIABLE: library_dir})
    run = subprocess.run([sys.executable, str(PYTHON_DIR / "examples" / "et_sensitivity.py")],
                         env=env, capture_output=True, text=True, check=True)
    lines = [l for l in run.stdout.splitlines() if not l.startswith("HXV")]
    assert lines[0] == "detected: ET switch HXEX1234"
    assert re.fullmatch(r"port 1: sensitivity -9\d\.\d dBm at 10 % PER", lines[1])
    assert re.fullmatch(r"port 2: sensitivity -9\d\.\d dBm at 10 % PER", lines[2])


def test_pip_installs_the_package_into_a_venv(tmp_path, library_dir):
    venv = tmp_path / "venv"
    # The system's setuptools and wheel build it: no package index is needed.
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = venv / ("Scripts" if os.name == "nt" else "bin") / "python"
    # A copy, so that the build leaves nothing in the source tree.
    source = tmp_path / "source"
    shutil.copytree(PYTHON_DIR, source, ignore=shutil.ignore_patterns("*.egg-info", "build",
                                                                       "__pycache__"))
    subprocess.run([str(python), "-m", "pip", "install", "--quiet", "--no-index",
                    "--no-build-isolation", str(source)], check=True, cwd=tmp_path)
    # The libraries in the environment's prefix, where an install puts them.
    for name in os.listdir(library_dir):
        if name.startswith("lib") and ".so" in name:
            shutil.copy(os.path.join(library_dir, name), venv / "lib")
    code = ("import dizevizi; s = dizevizi.Station.simulated('et'); "
            "print(dizevizi.__file__, s.detect().model_type)")
    env = dict(os.environ)
    env.pop("PYTHONPATH", None)
    env.pop(dizevizi.ENV_VARIABLE, None)
    run = subprocess.run([str(python), "-c", code], env=env, capture_output=True, text=True,
                         check=True, cwd=tmp_path)
    installed, model = run.stdout.strip().splitlines()[-1].rsplit(" ", 1)
    assert str(venv) in installed and model == "2"
