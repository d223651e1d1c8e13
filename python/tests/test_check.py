"""talvenor.check, is_valid and places: every kind, every reason, the
result's attributes, and bad arguments."""

import pytest

import talvenor
from conftest import with_check_digit

NATIONAL = with_check_digit("A123456789"[:9])
RESIDENT = with_check_digit("F91234567")
RETIRED_RESIDENT = with_check_digit("L81234567")
OLD_FORM = with_check_digit("AC1234567")


def spoil_check_digit(number: str) -> str:
    return number[:9] + str((int(number[9]) + 1) % 10)


# text, then the report's fields after "id".
CASES = [
    (NATIONAL, True, "ok", None, "national", "male", "A", "台北市", "臺北市", None, ()),
    (with_check_digit("F23456789"[:9]), True, "ok", None, "national", "female", "F",
     "台北縣", "新北市", None, ()),
    (RESIDENT, True, "ok", None, "resident", "female", "F", "台北縣", "新北市", "foreign", ()),
    (RETIRED_RESIDENT, True, "ok", None, "resident", "male", "L", "台中縣", "臺中市",
     "foreign", ("retired-letter",)),
    (OLD_FORM, True, "ok", None, "resident-old", "male", "A", "台北市", "臺北市", None,
     ("void-from-2031",)),
    (spoil_check_digit(NATIONAL), False, "bad-checksum", 9, "national", "male", "A",
     "台北市", "臺北市", None, ()),
    (spoil_check_digit(OLD_FORM), False, "bad-checksum", 9, "resident-old", "male", "A",
     "台北市", "臺北市", None, ("void-from-2031",)),
    ("", False, "empty", None, None, None, None, None, None, None, ()),
    ("A12345678", False, "wrong-length", None, None, None, None, None, None, None, ()),
    ("A1234567890", False, "wrong-length", None, None, None, None, None, None, None, ()),
    ("1123456789", False, "bad-letter", 0, None, None, None, None, None, None, ()),
    ("身123456789", False, "bad-letter", 0, None, None, None, None, None, None, ()),
    ("A1234X6789", False, "bad-form", 5, None, None, "A", "台北市", "臺北市", None, ()),
    ("AE23456789", False, "bad-form", 1, None, None, "A", "台北市", "臺北市", None, ()),
    ("A323456789", False, "impossible-second", 1, None, None, "A", "台北市", "臺北市",
     None, ()),
]

FIELDS = ("valid", "reason", "position", "kind", "gender", "letter", "place",
          "current_place", "category", "notes")


@pytest.mark.parametrize("case", CASES, ids=[case[0] or "empty" for case in CASES])
def test_every_kind_and_reason(case):
    text, *expected = case
    result = talvenor.check(text)
    assert result.id == text.upper()
    assert tuple(getattr(result, field) for field in FIELDS) == tuple(expected)
    assert talvenor.is_valid(text) is expected[0]
    assert bool(result) is expected[0]


def test_lower_case_counts_as_upper_and_nothing_else_is_changed():
    assert talvenor.check(NATIONAL.lower()).id == NATIONAL
    assert talvenor.check(NATIONAL.lower()).valid
    assert talvenor.check(" " + NATIONAL).reason == "wrong-length"
    assert talvenor.check(b"a123456789") == talvenor.check("A123456789")


def test_as_dict_is_the_report_without_line_and_input():
    result = talvenor.check(RETIRED_RESIDENT)
    assert list(result.as_dict()) == ["id", *FIELDS]
    assert list(result.as_dict()) == list(talvenor.FIELDS)
    assert result.as_dict()["notes"] == ["retired-letter"]
    assert result.as_dict() == {"id": RETIRED_RESIDENT,
                                **{field: getattr(result, field) for field in FIELDS},
                                "notes": ["retired-letter"]}


def test_a_result_cannot_be_changed():
    result = talvenor.check(NATIONAL)
    with pytest.raises(AttributeError):
        result.valid = False
    with pytest.raises(AttributeError):
        result.extra = 1
    assert result == talvenor.check(NATIONAL)
    assert result != talvenor.check(spoil_check_digit(NATIONAL))
    assert len({result, talvenor.check(NATIONAL)}) == 1
    assert repr(result).startswith(f"Check(id='{NATIONAL}', valid=True, reason='ok'")


def test_ill_formed_utf8_gets_a_verdict():
    result = talvenor.check(b"A12345678\xff")
    assert (result.reason, result.position) == ("bad-form", 9)
    assert result.id == "A12345678\ufffd"


@pytest.mark.parametrize("value", [None, 1234567890, float("nan"), ["A123456789"]])
def test_one_check_takes_only_text(value):
    for function in (talvenor.check, talvenor.is_valid):
        with pytest.raises(TypeError, match=r"takes a str \(or bytes\), not "):
            function(value)


def test_places_are_the_region_letters_in_code_order():
    places = talvenor.places()
    assert "".join(place.letter for place in places) == "ABCDEFGHJKLMNPQRSTUVXYWZIO"
    assert [place.code for place in places] == list(range(10, 36))
    assert places[0] == ("A", 10, "台北市", "臺北市", ("national", "resident", "resident-old"))
    retired = {place.letter for place in places if "national" not in place.issued}
    assert retired == {"L", "R", "S", "Y"}
    # Every place's letter starts valid numbers with its name.
    for place in places:
        result = talvenor.check(with_check_digit(place.letter + "12345678"))
        assert (result.valid, result.place, result.current_place) == (
            True, place.place, place.current_place)


def test_help_reads_well():
    assert "check_many" in talvenor.__doc__
    for name in talvenor.__all__:
        if name != "__version__":
            assert getattr(talvenor, name).__doc__, name
    assert talvenor.__version__.count(".") == 2
