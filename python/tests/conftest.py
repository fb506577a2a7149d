"""The package from this source tree against the libraries of a build: the
folder in DIZEVIZI_LIBRARY_PATH (ctest sets it to the build folder)."""
import os
import pathlib
import sys

import pytest

PYTHON_DIR = pathlib.Path(__file__).resolve().parents[1]
SOURCE_DIR = PYTHON_DIR.parent
sys.path.insert(0, str(PYTHON_DIR))

import dizevizi  # noqa: E402


@pytest.fixture(scope="session")
def library_dir():
    folder = os.environ.get(dizevizi.ENV_VARIABLE)
    if not folder:
        pytest.fail("set %s to the build folder with the libraries" % dizevizi.ENV_VARIABLE)
    return os.path.abspath(folder)


@pytest.fixture
def et(library_dir):
    with dizevizi.Station.simulated("et", {"latency_ms": 0}, library_dir) as station:
        station.detect()
        yield station
