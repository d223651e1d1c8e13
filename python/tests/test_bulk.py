"""talvenor.check_many on every kind of input, with missing values, with and
without pandas; talvenor.generate's arguments."""

import random
import string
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


def test_ten_ascii_characters_with_a_to_z_anywhere():
    """Ten-character texts take the bulk check's fastest path: their ids
    against a plain upper-casing of a-z, their rows against check()."""
    rng = random.Random(11)
    alphabet = string.ascii_letters + string.digits + "`{@[ "
    texts = ["".join(rng.choice(alphabet) for _ in range(10)) for _ in range(3000)]
    texts += [number.lower() for number in talvenor.generate(500, seed=3, invalid=0.3)]
    frame = talvenor.check_many(texts)
    plain_ids = ["".join(c.upper() if "a" <= c <= "z" else c for c in text) for text in texts]
    assert frame["id"].tolist() == plain_ids
    assert frame_rows(frame) == [talvenor.check(text).as_dict() for text in texts]
    assert frame["valid"].any()


def random_texts(rng, count):
    """Every kind of item a column holds: numbers of every kind, valid and
    one character off, in either case; wrong lengths; non-ASCII letters,
    digits and bytes; missing values."""
    numbers = [number for kind in ("national", "resident", "resident-old")
               for number in talvenor.generate(300, kind=kind, seed=rng.randrange(2**64))]
    alphabet = "ABCDIOXZaz0123456789 -Ａ１身é\x00\x7f"

    def near(number):
        at = rng.randrange(10)
        return number[:at] + rng.choice(alphabet) + number[at + 1:]

    makers = [
        lambda: rng.choice(numbers),
        lambda: rng.choice(numbers).lower(),
        lambda: near(rng.choice(numbers)),
        lambda: rng.choice(numbers)[:rng.randrange(10)],
        lambda: rng.choice(numbers) + rng.choice(alphabet),
        lambda: "".join(rng.choice(alphabet) for _ in range(10)),
        lambda: "".join(rng.choice(alphabet) for _ in range(rng.randrange(14))),
        lambda: near(rng.choice(numbers)).encode(),
        lambda: bytes(rng.randrange(256) for _ in range(10)),
        lambda: rng.choice([None, float("nan"), pandas.NA]),
    ]
    return [rng.choice(makers)() for _ in range(count)]


def test_random_texts_against_one_check_at_a_time():
    """The bulk check (read in blocks, its columns written sixteen texts at
    a time) against check() on each text, across several blocks and a
    count that is no multiple of sixteen."""
    texts = random_texts(random.Random(20), 40_009)
    frame = talvenor.check_many(texts)
    expected = [talvenor.check(text).as_dict() if isinstance(text, (str, bytes))
                else {**talvenor.check("").as_dict(), "id": None} for text in texts]
    assert frame_rows(frame) == expected
    assert frame["valid"].tolist() == [talvenor.is_valid(text) if isinstance(text, (str, bytes))
                                       else False for text in texts]
    assert frame["valid"].sum() > 1000 and frame["id"].isna().sum() > 1000
    assert talvenor._valid_many(texts).tolist() == frame["valid"].tolist()


FIELDS_BUT_ID = tuple(field for field in talvenor.FIELDS if field != "id")


@pytest.mark.parametrize("fields", [
    FIELDS_BUT_ID,                          # check_many's columns
    ("valid",),                             # the accessor's valid()
    FIELDS_BUT_ID[:3], FIELDS_BUT_ID[:4],   # below and at the fast way's least
    FIELDS_BUT_ID[:8], FIELDS_BUT_ID[:9],   # one part of eight, and a bit more
    FIELDS_BUT_ID[::-1] + ("notes", "valid", "reason", "position", "place", "kind"),
], ids=lambda fields: f"{len(fields)}-fields")
def test_the_columns_written_sixteen_at_a_time_are_those_of_the_plain_writer(fields):
    """The fast way of writing the columns against the byte-at-a-time one,
    for as many columns as it takes eight at a time in one part, in two, in
    a part and a bit, and for fewer than it takes at all."""
    texts = random_texts(random.Random(21 + len(fields)), 20_011)
    markers = talvenor._missing_markers()
    fast, _ = talvenor._core._check_rows(texts, markers, fields, "", True)
    plain, _ = talvenor._core._check_rows(texts, markers, fields, "", True, True)
    assert fast.shape == (len(fields), len(texts))
    assert (fast == plain).all()
    assert bytes(plain) == talvenor._core._check_rows(texts, markers, fields)[0]
    # Every column holds its own field: the codes of that field's values.
    for row, field in zip(plain, fields):
        values = talvenor._core._result_values[field]
        expected = [values.index(check.as_dict()[field] if field != "notes"
                                 else tuple(check.as_dict()[field]))
                    if check.as_dict()[field] is not None else -1
                    for check in map(check_of, texts[:500])]
        assert row[:500].tolist() == expected


def check_of(text):
    """check() of a text, or of the empty text for a missing value."""
    return talvenor.check(text if isinstance(text, (str, bytes)) else "")


def test_the_result_values_are_each_fields_values_sorted():
    values = talvenor._core._result_values
    assert tuple(values) == FIELDS_BUT_ID
    assert values["valid"] == [False, True]
    assert values["position"] == list(range(10))
    assert values["reason"] == sorted(["ok", "empty", "wrong-length", "bad-letter", "bad-form",
                                       "impossible-second", "bad-checksum"])
    assert values["letter"] == sorted(place.letter for place in talvenor.places())
    assert values["notes"][0] == ()


def test_a_field_that_is_none_is_refused():
    with pytest.raises(ValueError, match='no field named "line"'):
        talvenor._core._check_rows(["A123456789"], (), ("valid", "line"))


def test_the_id_column_keeps_its_texts_and_lets_them_go():
    text = "".join(["A12345678", "9"])  # a str of its own, not a shared constant
    before = sys.getrefcount(text)
    ids = talvenor.check_many([text, text.lower(), None] * 1000)["id"]
    assert sys.getrefcount(text) == before + 1000  # the lower-case ones are new texts
    values = ids.to_numpy()
    del ids
    assert values[0] is text and values[1] == text and values[1] is not text
    assert values[2] is None
    del values
    assert sys.getrefcount(text) == before


@pytest.mark.parametrize("texts, message", [
    ("A123456789", "not one text"),
    (b"A123456789", "not one text"),
    (12, "iterable of texts, not int"),
    ([NATIONAL, 12], r"item 1 is int, not str, bytes, None or NaN"),
    (numpy.array([[NATIONAL]], dtype=object), "one-dimensional"),
    (pandas.DataFrame({"id": [NATIONAL]}), "not a DataFrame"),
])
def test_bad_input_raises_type_error(texts, message):
    # errors="raise": an item that is no text as well as a wrong container.
    with pytest.raises(TypeError, match=message):
        talvenor.check_many(texts, errors="raise")


@pytest.mark.parametrize("options", [
    {},
    {"kind": "resident", "unique": True},
    {"place": ["A", "臺中市"], "gender": "female", "invalid": "20%"},
    {"kind": "resident-old", "invalid": 0.5, "unique": True},
])
def test_generate_iter_gives_generates_numbers_in_chunks(options):
    whole = talvenor.generate(2500, seed=12, **options)
    chunks = list(talvenor.generate_iter(2500, seed=12, chunk_size=1000, **options))
    assert [len(chunk) for chunk in chunks] == [1000, 1000, 500]
    assert sum(chunks, []) == whole
    assert list(talvenor.generate_iter(0, seed=1)) == []


def test_generate_iter_takes_any_count_and_generate_refuses_a_list_beyond_memory():
    first = next(talvenor.generate_iter(10**12, seed=3, chunk_size=5))
    assert first == talvenor.generate(5, seed=3)
    with pytest.raises(ValueError, match=r"count: a list of 1,000,000,000,000 numbers .*generate_iter"):
        talvenor.generate(10**12, seed=3)
    # Arguments are refused when generate_iter is called, before any chunk.
    with pytest.raises(ValueError, match="kind"):
        talvenor.generate_iter(10, kind="passport")
    with pytest.raises(ValueError, match="unique"):
        talvenor.generate_iter(10**12, unique=True)
    for chunk_size in (0, -1, 2.5, True):
        with pytest.raises(ValueError, match="chunk_size"):
            talvenor.generate_iter(10, chunk_size=chunk_size)


def test_the_stub_types_check_many():
    import ast
    import pathlib

    stub = ast.parse((pathlib.Path(talvenor.__file__).parent / "__init__.pyi").read_text())
    (function,) = [node for node in stub.body
                   if isinstance(node, ast.FunctionDef) and node.name == "check_many"]
    returned = ast.unparse(function.returns)
    assert "Any" not in returned and "DataFrame" in returned and "CheckColumns" in returned
    (columns,) = [node for node in stub.body if isinstance(node, ast.Assign)
                  and node.targets[0].id == "CheckColumns"]
    keys = [key.value for key in columns.value.args[1].keys]
    assert keys == list(talvenor.FIELDS)


def test_texts_beyond_ascii_read_from_code_points_agree_with_one_check_each():
    # check_many reads a str beyond ASCII from its code points, a word at a
    # time; check() reads its UTF-8. Numbers with characters of one, two and
    # four bytes a code point put in, swapped or taken out, in lower case or
    # not. Some code points end in the bits of a letter or a digit (± is
    # 0xB1, á 0xE1, İ U+0130, š U+0161), which a word that dropped the high
    # bits would read as '1', 'a', '0'.
    chooser = random.Random(17)
    extra = ["é", "ÿ", "Ａ", "１", "ｚ", "中", "\u00a0", "\U0001F600", "a", "7", "-",
             "±", "Á", "á", "İ", "Ł", "š", "\u0231", "\U00010031", "\U00010061"]
    texts = []
    for number in talvenor.generate(3000, seed=9, invalid=0.3) + \
            talvenor.generate(1000, kind="resident-old", seed=10):
        text = list(number.lower() if chooser.random() < 0.3 else number)
        for _ in range(chooser.randrange(1, 4)):
            at = chooser.randrange(len(text) + 1)
            action = chooser.randrange(3)
            if action == 0 and at < len(text):
                text[at] = chooser.choice(extra)
            elif action == 1:
                text.insert(at, chooser.choice(extra))
            elif text:
                del text[min(at, len(text) - 1)]
        texts.append("".join(text))
    texts += ["", "a", "é", "a" * 11, "中" * 11, "\U0001F600" * 9 + "a"]
    assert sum(not text.isascii() and len(text) == 10 for text in texts) > 500
    columns = talvenor._tables().lists(texts, "verdict")
    for at, text in enumerate(texts):
        expected = talvenor.check(text).as_dict()
        got = {field: columns[field][at] for field in columns}
        got["notes"] = list(got["notes"])
        assert got == expected, text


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
