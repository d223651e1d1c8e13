"""talvenor.ubn and the other numbers by type: generation, the form checks,
normalising, errors, and the accessor's .ubn and .number(type)."""

import pandas
import pytest

import talvenor
import talvenor.pandas  # noqa: F401
from talvenor import ubn

WEIGHTS = (1, 2, 1, 2, 1, 2, 4, 1)


def plain_sums(number):
    """The weighted digit sums, both readings of a seventh digit 7."""
    total = sum(sum(map(int, str(int(d) * w))) for d, w in zip(number, WEIGHTS))
    return {total - 9, total - 10} if number[6] == "7" else {total}


def test_generate_is_seeded_and_every_number_valid():
    numbers = ubn.generate(2000, seed=3)
    assert numbers == ubn.generate(2000, seed=3) != ubn.generate(2000, seed=4)
    assert all(len(n) == 8 and n.isdigit() for n in numbers)
    assert all(any(s % 5 == 0 for s in plain_sums(n)) for n in numbers)
    assert all(ubn.is_valid(n) for n in numbers)
    # About half of the numbers valid now were valid before 2023 too.
    legacy = sum(ubn.check(n).legacy for n in numbers)
    assert 800 < legacy < 1200
    old_rule = ubn.generate(500, seed=3, legacy_only=True)
    assert all(any(s % 10 == 0 for s in plain_sums(n)) for n in old_rule)
    assert ubn.generate(0, seed=1) == [] and len(ubn.generate(5)) == 5


@pytest.mark.parametrize("arguments, error, message", [
    ((-1,), ValueError, "count"),
    ((1.5,), TypeError, "count: expected int"),
    ((True,), TypeError, "count: expected int"),
    ((1, 2 ** 64), ValueError, "seed"),
    ((1, -1), ValueError, "seed"),
    ((1, "7"), TypeError, "seed: expected int"),
])
def test_generate_refuses(arguments, error, message):
    count, *seed = arguments
    with pytest.raises(error, match=message):
        ubn.generate(count, seed=seed[0] if seed else 0)


@pytest.mark.parametrize("text, type, expected", [
    ("ab12345678", "invoice", talvenor.NumberCheck(True, "ok", None, None)),
    ("AB1234567", "invoice", talvenor.NumberCheck(False, "wrong-length", None, None)),
    ("AB12345678901234", "citizen-certificate", talvenor.NumberCheck(True, "ok", None, None)),
    ("AB1234567890123X", "citizen-certificate", talvenor.NumberCheck(False, "bad-form", 15, None)),
    ("/AB+-.12", "mobile-barcode", talvenor.NumberCheck(True, "ok", None, None)),
    ("AB+-.123", "mobile-barcode", talvenor.NumberCheck(False, "bad-form", 0, None)),
    ("1234567", "donation-code", talvenor.NumberCheck(True, "ok", None, None)),
    ("12", "donation-code", talvenor.NumberCheck(False, "wrong-length", None, None)),
    ("a123456788", "id", talvenor.NumberCheck(False, "bad-checksum", 9, None)),
])
def test_check_number_by_type(text, type, expected):
    assert talvenor.check_number(text, type=type) == expected
    assert talvenor.is_valid_number(text, type=type) is expected.valid


def test_types_and_their_errors():
    assert talvenor.NUMBER_TYPES == ("id", "ubn", "invoice", "citizen-certificate",
                                     "mobile-barcode", "donation-code")
    with pytest.raises(ValueError, match="one of id, ubn, invoice"):
        talvenor.check_number("22099131", type="UBN")
    with pytest.raises(TypeError):
        talvenor.check_number("22099131", type=None)
    with pytest.raises(TypeError):
        ubn.check(22099131)
    with pytest.raises(ValueError, match="one of id, ubn"):
        pandas.Series(["1"]).talvenor.number("vat")


def test_normalise_as_suits_the_type():
    assert ubn.normalise(" ２２０９９-１３１ ") == "22099131"
    assert ubn.check(ubn.normalise(" ２２０９９-１３１ ")).valid
    assert talvenor.normalise_number(" /ab+－.12 ", type="mobile-barcode") == "/AB+-.12"
    # The personal number's tidying would drop the barcode's own '-'.
    assert talvenor.normalise("/AB+-.12") != "/AB+-.12"


def test_accessor_by_type_keeps_the_index_and_missing_values():
    series = pandas.Series(["ab12345678", None, float("nan"), "AB1234567X"], index=[7, 8, 9, 10],
                           name="invoice")
    numbers = series.talvenor.number("invoice")
    assert numbers.valid().tolist() == [True, False, False, False]
    checks = numbers.check()
    assert checks.index.tolist() == [7, 8, 9, 10]
    assert checks["reason"].tolist() == ["ok", "empty", "empty", "bad-form"]
    assert checks["position"].tolist() == [pandas.NA, pandas.NA, pandas.NA, 9]
    assert checks["legacy"].isna().all()
    normalised = numbers.normalise()
    assert normalised[7] == "AB12345678" and normalised[8] is None and pandas.isna(normalised[9])
    with pytest.raises(TypeError):
        pandas.Series(["22099131", 22099131]).talvenor.ubn.valid()
