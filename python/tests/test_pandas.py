"""The Series accessor (talvenor.pandas) on a DataFrame with missing values."""

import io

import numpy
import pandas
import pytest

import talvenor
import talvenor.pandas  # noqa: F401  (registers series.talvenor)
from conftest import with_check_digit

NATIONAL = with_check_digit("A12345678")
RESIDENT = with_check_digit("F91234567")

CSV = f"""name,id
甲,{NATIONAL}
乙,
丙,{NATIONAL.lower()}
丁,A123456788
戊,{RESIDENT}
"""


@pytest.fixture
def frame():
    # The empty cell reads as NaN; the index is not 0..n-1, so that a result
    # that lost it would not line up.
    frame = pandas.read_csv(io.StringIO(CSV))
    frame.index = [10, 20, 30, 40, 50]
    return frame


def test_valid_lines_up_with_the_frame(frame):
    valid = frame["id"].talvenor.valid()
    assert valid.dtype == bool and valid.name == "id"
    assert valid.to_dict() == {10: True, 20: False, 30: True, 40: False, 50: True}
    assert frame[valid]["name"].tolist() == ["甲", "丙", "戊"]


def test_check_gives_every_field_with_the_frames_index(frame):
    checks = frame["id"].talvenor.check()
    assert checks.index.tolist() == [10, 20, 30, 40, 50]
    assert checks["reason"].tolist() == ["ok", "empty", "ok", "bad-checksum", "ok"]
    assert checks["id"].tolist() == [NATIONAL, None, NATIONAL, "A123456788", RESIDENT]
    assert checks["position"].tolist() == [pandas.NA, pandas.NA, pandas.NA, 9, pandas.NA]
    assert checks["kind"].tolist()[4] == "resident" and checks["category"].tolist()[4] == "foreign"
    joined = frame.join(checks[["valid", "reason"]])
    assert joined.loc[40, ["name", "reason"]].tolist() == ["丁", "bad-checksum"]


def test_string_dtype_and_every_missing_marker():
    series = pandas.Series([NATIONAL, pandas.NA, None], dtype="string")
    assert series.talvenor.valid().tolist() == [True, False, False]
    mixed = pandas.Series([numpy.nan, None, pandas.NA, pandas.NaT, NATIONAL], dtype=object)
    assert mixed.talvenor.check()["reason"].tolist() == ["empty"] * 4 + ["ok"]


def test_other_values_are_refused():
    with pytest.raises(TypeError, match="item 1 is int"):
        pandas.Series([NATIONAL, 7]).talvenor.valid()


def test_valid_agrees_with_one_check_at_a_time():
    texts = talvenor.generate(3000, seed=4, invalid=0.5) + [None, "x" * 40, "é" * 10]
    series = pandas.Series(texts)
    expected = [isinstance(text, str) and talvenor.is_valid(text) for text in texts]
    assert series.talvenor.valid().tolist() == expected
    assert series.talvenor.check()["valid"].tolist() == expected
