"""DIzevIziError crosses process boundaries: pickled (as multiprocessing
sends a worker's exception back) it keeps its code, name and text."""
import multiprocessing
import pickle

import dizevizi


def _fail_in_worker(code):
    raise dizevizi.DIzevIziError("HXEXT_MpsRxPer_ET", code, "tester text")


def test_pickle_round_trip_keeps_every_field():
    error = dizevizi.DIzevIziError("HXEXT_MpsRxPer_ET", 1115, "tester text")
    copy = pickle.loads(pickle.dumps(error))
    assert type(copy) is dizevizi.DIzevIziError
    assert (copy.function, copy.code, copy.name, copy.meaning, copy.detail, str(copy)) == (
        error.function, error.code, error.name, error.meaning, error.detail, str(error))


def test_a_worker_error_reaches_the_parent():
    with multiprocessing.get_context("spawn").Pool(1) as pool:
        result = pool.apply_async(_fail_in_worker, (-115,))
        try:
            result.get(timeout=120)
        except dizevizi.DIzevIziError as error:
            assert (error.code, error.name, error.detail) == (-115, "RUVOR_ERROR_INSTRUMENT",
                                                              "tester text")
        else:
            raise AssertionError("the worker's error was not raised")
