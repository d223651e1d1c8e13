"""check_many and the accessor release the GIL while they check: another
thread runs Python, and checks too, while the first is inside the call.

The proof needs no timing. The switch interval is made so long that the
interpreter never takes the GIL from a thread by itself, so the second
thread runs only when the first gives the GIL up. Each time it runs, it
looks at the first thread's Python stack and gives the GIL back: the
first thread's top frame must at some point be the line that calls the
compiled bulk check (a C function, with no frame of its own). The call
makes nothing that could let the GIL go by itself (NumPy may, for a large
array it allocates: the bulk check allocates its id column itself).
"""

import linecache
import sys
import threading
import time

import pandas

import talvenor
import talvenor.pandas  # noqa: F401
from conftest import with_check_digit

NATIONAL = with_check_digit("A12345678")
INSIDE = "_core._check_rows("


def where(thread_id):
    """The source line a thread's Python code is at; None once it has ended."""
    frame = sys._current_frames().get(thread_id)
    if frame is None:
        return None
    return linecache.getline(frame.f_code.co_filename, frame.f_lineno).strip()


def lines_seen_from_a_second_thread(bulk, texts):
    """The first thread's line each time it lets the GIL go during bulk(texts)."""
    started = threading.Event()
    results = {}

    def first():
        started.set()
        results["first"] = bulk(texts)

    first_thread = threading.Thread(target=first)
    first_thread.start()
    started.wait()
    seen = []
    # This thread is the second one: it runs only while the first has let
    # the GIL go.
    while (line := where(first_thread.ident)) is not None:
        seen.append(line)
        if INSIDE in line:
            results["second"] = talvenor.check_many([NATIONAL, "A123456788"])
            break
        time.sleep(0)  # lets the GIL go, so the first thread goes on
    first_thread.join()
    assert len(results["first"]) == len(texts)
    if "second" in results:
        assert results["second"]["valid"].tolist() == [True, False]
    return seen


def check_concurrently(bulk, texts):
    # First use does one-time work (NumPy's C interface is looked up).
    bulk(texts[:1])
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        seen = lines_seen_from_a_second_thread(bulk, texts)
    finally:
        sys.setswitchinterval(interval)
    assert any(INSIDE in line for line in seen), seen


TEXTS = [NATIONAL, NATIONAL.lower(), "x"] * 300_000


def test_check_many_lets_another_thread_check():
    check_concurrently(talvenor.check_many, TEXTS)


def test_the_accessor_lets_another_thread_check():
    check_concurrently(lambda series: series.talvenor.valid(), pandas.Series(TEXTS))


def test_a_list_that_another_thread_empties_meanwhile_is_an_error_not_a_crash():
    """The list is read a block at a time, the GIL let go between blocks:
    another thread that empties it then leaves nothing to read."""
    texts = list(TEXTS)
    talvenor.check_many(texts[:1])
    started = threading.Event()
    outcome = {}

    def first():
        started.set()
        try:
            talvenor.check_many(texts)
        except RuntimeError as error:
            outcome["error"] = str(error)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        first_thread = threading.Thread(target=first)
        first_thread.start()
        started.wait()
        while (line := where(first_thread.ident)) is not None:
            if INSIDE in line:
                texts.clear()
                break
            time.sleep(0)
        first_thread.join()
    finally:
        sys.setswitchinterval(interval)
    assert outcome == {"error": "check_many(): the list changed size while it was read"}
