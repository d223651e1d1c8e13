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


# Items that are no text: an int, a float, a date, a list.
STRAYS = [7, 3.5, pandas.Timestamp("2024-01-02"), ["A123456789"]]


def test_items_that_are_no_text_get_a_verdict_of_their_own():
    series = pandas.Series([NATIONAL, *STRAYS, None, "A123456788"], index=list("abcdefg"))
    checks = talvenor.check_many(series)
    assert checks["reason"].tolist() == ["ok", *["not-text"] * 4, "empty", "bad-checksum"]
    assert checks["valid"].tolist() == [True, False, False, False, False, False, False]
    strays = checks.loc[list("bcde")]
    for field in talvenor.FIELDS:
        if field not in ("valid", "reason"):
            assert strays[field].isna().all(), field
    assert series.talvenor.valid().tolist() == checks["valid"].tolist()
    # A list of texts without pandas' types reads the same.
    assert talvenor._tables().lists([NATIONAL, 7], "verdict")["reason"] == ["ok", "not-text"]


def test_items_that_are_no_text_are_na_when_coerced():
    series = pandas.Series([NATIONAL, 7, None])
    checks = talvenor.check_many(series, errors="coerce")
    assert str(checks["valid"].dtype) == "boolean"
    assert checks["valid"].tolist() == [True, pandas.NA, False]
    assert checks.iloc[1].isna().all()
    assert checks["reason"].tolist()[::2] == ["ok", "empty"]
    assert series.talvenor.valid(errors="coerce").tolist() == [True, pandas.NA, False]
    assert talvenor._tables().lists([7], "coerce")["valid"] == [None]


def test_raise_names_the_item_and_its_row_label():
    series = pandas.Series([NATIONAL, 7], index=["first", "second"])
    with pytest.raises(TypeError, match=r"item 1 \(row label 'second'\) is int"):
        talvenor.check_many(series, errors="raise")
    with pytest.raises(TypeError, match=r"item 1 \(row label 'second'\) is int"):
        series.talvenor.check(errors="raise")
    with pytest.raises(TypeError, match="item 1 is int"):
        series.talvenor.valid(errors="raise")
    with pytest.raises(ValueError, match="errors: expected one of"):
        talvenor.check_many(series, errors="ignore")


def test_normalise_and_mask_keep_the_dtype():
    texts = [f" {NATIONAL.lower()} ", None, NATIONAL, 7]
    as_string = pandas.Series(texts[:3], dtype="string").talvenor.normalise()
    assert str(as_string.dtype) == "string" and as_string.tolist() == [NATIONAL, pandas.NA, NATIONAL]
    masked = pandas.Series(texts[:3], dtype="string", name="id").talvenor.mask()
    assert str(masked.dtype) == "string" and masked.name == "id" and masked[1] is pandas.NA
    # A categorical: each category once; two categories that become one text
    # become one category.
    categorical = pandas.Series(texts[:3] * 2, dtype="category", index=range(10, 16))
    normalised = categorical.talvenor.normalise()
    assert isinstance(normalised.dtype, pandas.CategoricalDtype)
    assert normalised.cat.categories.tolist() == [NATIONAL]
    assert normalised.tolist()[:3] == [NATIONAL, numpy.nan, NATIONAL]
    assert normalised.index.tolist() == list(range(10, 16))
    assert isinstance(categorical.talvenor.mask().dtype, pandas.CategoricalDtype)
    # object: NA for missing values and for items that are no text.
    mixed = pandas.Series(texts, dtype=object).talvenor.normalise()
    assert mixed.tolist() == [NATIONAL, pandas.NA, NATIONAL, pandas.NA]


def test_results_fit_pandas(frame):
    checks = frame["id"].talvenor.check()
    assert checks["reason"].cat.categories.tolist() == [*talvenor.REASONS, "not-text"]
    assert talvenor.REASONS[:2] == ("ok", "empty") and talvenor.REASONS[-1] == "bad-checksum"
    # notes: NA where a number has none.
    assert checks["notes"].isna().all()
    assert "" not in checks["notes"].cat.categories
    # An old-form resident number has a note.
    assert not pandas.isna(talvenor.check_many(["AC01234567"])["notes"][0])
    joined = frame.join(frame["id"].talvenor.check(prefix="id_"))
    assert joined.columns.tolist() == [*frame.columns, *(f"id_{f}" for f in talvenor.FIELDS)]
    assert joined["id_reason"].tolist() == checks["reason"].tolist()
    nullable = frame["id"].talvenor.valid(nullable=True)
    assert str(nullable.dtype) == "boolean"
    assert nullable.tolist() == [True, pandas.NA, True, False, True]
    with pytest.raises(ValueError, match="must not be negative"):
        frame["id"].talvenor.mask(keep=(-1, 2))


def test_valid_agrees_with_one_check_at_a_time():
    texts = talvenor.generate(3000, seed=4, invalid=0.5) + [None, "x" * 40, "é" * 10]
    series = pandas.Series(texts)
    expected = [isinstance(text, str) and talvenor.is_valid(text) for text in texts]
    assert series.talvenor.valid().tolist() == expected
    assert series.talvenor.check()["valid"].tolist() == expected
