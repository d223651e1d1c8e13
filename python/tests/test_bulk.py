"""talvenor.check_many on every kind of input, with missing values, with and
without pandas; talvenor.generate's arguments."""

import subprocess
import sys

import numpy
import pandas
import pytest

import talvenor
from conftest import with_check_digit

NATIONAL = with_check_digit("A12345678")
TEXTS = [NATIONAL, NATIONAL.lower(), "A12345678", None, float("nan"), pandas.NA,
         b"A123456788", "身" * 10, with_check_digit("F91234567")]


def expected_rows():
    rows = []
    for text in TEXTS:
        if isinstance(text, (str, bytes)):
            rows.append(talvenor.check(text).as_dict())
        else:
            rows.append({**talvenor.check("").as_dict(), "id": None})
    return rows


def frame_rows(frame):
    """The DataFrame's rows as check().as_dict() gives them."""
    rows = []
    for row in frame.to_dict("records"):
        row = {key: None if pandas.isna(value) else value for key, value in row.items()}
        row["notes"] = row["notes"].split(",") if row["notes"] else []
        rows.append(row)
    return rows


@pytest.mark.parametrize("make", [
    list, tuple, iter, lambda texts: (text for text in texts),
    lambda texts: numpy.array(texts, dtype=object),
    lambda texts: numpy.array(texts, dtype=object)[::-1][::-1],  # strided view
    pandas.Series,
], ids=["list", "tuple", "iterator", "generator", "array", "strided-array", "series"])
def test_every_container_gives_the_same_rows(make):
    frame = talvenor.check_many(make(TEXTS))
    assert list(frame.columns) == list(talvenor.FIELDS)
    assert frame_rows(frame) == expected_rows()
    assert frame["id"].tolist()[:4] == [NATIONAL, NATIONAL, "A12345678", None]
    assert frame["reason"].tolist()[3:6] == ["empty"] * 3


def test_a_series_keeps_its_index_and_text_arrays_work():
    series = pandas.Series([NATIONAL, None], index=["x", "y"])
    assert talvenor.check_many(series).index.tolist() == ["x", "y"]
    assert talvenor.check_many(numpy.array([NATIONAL, "b"])).valid.tolist() == [True, False]
    assert talvenor.check_many([]).shape == (0, len(talvenor.FIELDS))


def test_without_pandas_a_dict_of_lists():
    code = (
        "import sys; sys.modules['pandas'] = None\n"
        "nan = float('nan')\n"
        "import talvenor\n"
        f"columns = talvenor.check_many(iter({[text for text in TEXTS if text is not pandas.NA]!r}))\n"
        "print(repr(columns))\n"
    )
    out = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True,
                         text=True).stdout
    columns = eval(out)  # the repr of a dict of lists of plain values
    texts = [text for text in TEXTS if text is not pandas.NA]
    assert list(columns) == list(talvenor.FIELDS)
    for i, text in enumerate(texts):
        expected = (talvenor.check(text).as_dict() if isinstance(text, (str, bytes))
                    else {**talvenor.check("").as_dict(), "id": None})
        row = {field: columns[field][i] for field in columns}
        assert {**row, "notes": list(row["notes"])} == expected


@pytest.mark.parametrize("texts, message", [
    ("A123456789", "not one text"),
    (b"A123456789", "not one text"),
    (12, "iterable of texts, not int"),
    ([NATIONAL, 12], r"item 1 is int, not str, bytes, None or NaN"),
    (numpy.array([[NATIONAL]], dtype=object), "one-dimensional"),
])
def test_bad_input_raises_type_error(texts, message):
    with pytest.raises(TypeError, match=message):
        talvenor.check_many(texts)


def test_generate_gives_what_it_was_asked_for():
    numbers = talvenor.generate(300, kind="resident", place="臺北市", gender="female",
                                category="mainland", seed=3, unique=True)
    assert len(set(numbers)) == 300
    results = talvenor.check_many(numbers)
    assert results.valid.all()
    assert set(results.kind) == {"resident"} and set(results.gender) == {"female"}
    assert set(results.letter) == {"A"} and set(results.category) == {"mainland"}
    assert talvenor.generate(5, seed=9) == talvenor.generate(5, seed=9)
    assert talvenor.generate(0) == []
    labelled = talvenor.check_many(talvenor.generate(600, seed=1, invalid="50%"))
    assert labelled.valid.sum() == 300
    assert set(labelled.reason) == {"ok", "empty", "wrong-length", "bad-letter", "bad-form",
                                    "impossible-second", "bad-checksum"}
    assert talvenor.generate(600, seed=1, invalid=0.5) == talvenor.generate(
        600, seed=1, invalid="50%")


@pytest.mark.parametrize("arguments, error, message", [
    (dict(count=-1), ValueError, r"^count: "),
    (dict(count=True), TypeError, r"^count: expected int, not bool"),
    (dict(count=1, kind="passport"), ValueError, r'^kind: "passport" is none of national'),
    (dict(count=1, kind=None), TypeError, r"^kind: expected str"),
    (dict(count=1, place="火星"), ValueError, r'^place: no place is named "火星"'),
    (dict(count=1, place=["A", 1]), TypeError, r"^place: expected str"),
    (dict(count=1, gender="other"), ValueError, r"^gender: "),
    (dict(count=1, category="foreign"), ValueError, r"^category: national numbers have no"),
    (dict(count=1, seed=2**64), ValueError, r"^seed: .* from 0 to 18446744073709551615"),
    (dict(count=1, seed=1.5), TypeError, r"^seed: expected int"),
    (dict(count=1, invalid=1.5), ValueError, r"^invalid: "),
    (dict(count=1, invalid="lots"), ValueError, r"^invalid: "),
    (dict(count=10**8, place="A", gender="male", category="foreign", kind="resident-old",
          unique=True, seed=1), ValueError, r"^count: with unique, these options allow 10000000 "),
])
def test_bad_generate_arguments_are_named(arguments, error, message):
    with pytest.raises(error, match=message):
        talvenor.generate(**arguments)
