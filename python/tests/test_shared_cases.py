"""The tables of cases every front end runs (tests/cases): 統一編號 through
talvenor.ubn, the type-named checks and the accessor; masking through
mask (the text act) and mask_id (the value act), and the accessor's."""

import pathlib

import pandas
import pytest

import talvenor
import talvenor.pandas  # noqa: F401
from talvenor import ubn

CASES = pathlib.Path(__file__).resolve().parents[2] / "tests" / "cases"
ESCAPES = {"n": "\n", "r": "\r", "t": "\t"}


def unescaped(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append(ESCAPES.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def rows(name, width):
    found = []
    for line in (CASES / name).read_text(encoding="utf-8").split("\n"):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        assert len(fields) == width, line
        found.append(fields)
    assert found, name
    return found


BUSINESS_NUMBERS = [
    (unescaped(text), valid == "true", legacy == "true", reason,
     None if position == "-" else int(position))
    for text, valid, legacy, reason, position, _note in rows("business_numbers.tsv", 6)
]
MASKS = [(act, keep, scope, unescaped(text), unescaped(expected))
         for act, keep, scope, text, expected in rows("mask.tsv", 5)]


@pytest.mark.parametrize("text, valid, legacy, reason, position", BUSINESS_NUMBERS)
def test_business_number(text, valid, legacy, reason, position):
    expected = talvenor.NumberCheck(valid, reason, position, legacy)
    assert ubn.check(text) == expected
    assert ubn.is_valid(text) is valid
    assert talvenor.check_number(text, type="ubn") == expected
    assert talvenor.is_valid_number(text.encode(), type="ubn") is valid


def test_business_numbers_through_the_accessor():
    texts = [case[0] for case in BUSINESS_NUMBERS]
    series = pandas.Series(texts, index=range(100, 100 + len(texts)))
    checks = series.talvenor.ubn.check()
    assert checks.index.equals(series.index)
    assert checks["valid"].tolist() == [case[1] for case in BUSINESS_NUMBERS]
    assert checks["legacy"].tolist() == [case[2] for case in BUSINESS_NUMBERS]
    assert checks["reason"].tolist() == [case[3] for case in BUSINESS_NUMBERS]
    assert [None if pandas.isna(p) else p for p in checks["position"]] == [
        case[4] for case in BUSINESS_NUMBERS]
    assert series.talvenor.ubn.valid().tolist() == checks["valid"].tolist()
    assert series.talvenor.number("ubn").valid().tolist() == checks["valid"].tolist()


@pytest.mark.parametrize("act, keep, scope, text, expected", MASKS)
def test_mask(act, keep, scope, text, expected):
    series = pandas.Series([text, None])
    if act == "id":
        assert talvenor.mask_id(text, keep=keep) == expected
        assert series.talvenor.mask_id(keep=keep).tolist() == [expected, pandas.NA]
    else:
        assert act == "text"
        valid_only = scope == "valid-only"
        assert talvenor.mask(text, keep=keep, valid_only=valid_only) == expected
        assert series.talvenor.mask(keep=keep, valid_only=valid_only).tolist() == [expected, pandas.NA]
        if not valid_only:
            assert talvenor.mask(text, keep=keep) == expected
