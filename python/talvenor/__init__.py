"""Identification numbers of the Republic of China (Taiwan), 身分證字號.

Checks national numbers and both forms of the resident number (統一證號)
with the same rules, reasons and field names as ``talvenor-cli``, from the
same C++ library.

One text:
    >>> import talvenor
    >>> talvenor.is_valid("A123456789")
    True
    >>> result = talvenor.check("a123456788")
    >>> result.reason, result.position, result.place
    ('bad-checksum', 9, '台北市')

Many texts (a list, any iterable, a NumPy object array or a pandas Series),
checked in C++ without holding the GIL:
    >>> talvenor.check_many(["A123456789", None, "B12345678"])   # doctest: +SKIP
    (a pandas DataFrame with one column per field; a dict of lists
    without pandas)

pandas: ``import talvenor.pandas`` adds the accessor
``series.talvenor`` (``.valid()``, ``.check()``, ``.normalise()``,
``.mask()``, ``.mask_id()``, and ``.ubn`` and ``.number(type)`` for the
other numbers).

The other numbers on the same forms: ``talvenor.ubn`` (統一編號: is_valid,
check, generate), and check_number / is_valid_number / normalise_number
with a ``type`` of NUMBER_TYPES.

Functions: check, is_valid, check_many, normalise, generate, scan, mask,
mask_id, places, check_number, is_valid_number, normalise_number.
"""

from __future__ import annotations

import os
import secrets
import sys
from collections.abc import Iterable, Iterator
from typing import Any, NamedTuple

from . import _talvenor as _core
from ._numbers import NUMBER_TYPES, NumberCheck, check_number, is_valid_number, normalise_number
from ._talvenor import Check, __version__

__all__ = [
    "Check",
    "FIELDS",
    "Place",
    "check",
    "check_many",
    "generate",
    "generate_iter",
    "Find",
    "mask",
    "mask_id",
    "NUMBER_TYPES",
    "NumberCheck",
    "check_number",
    "is_valid_number",
    "normalise_number",
    "ubn",
    "normalise",
    "scan",
    "is_valid",
    "places",
    "__version__",
    "NOT_TEXT",
    "REASONS",
]

#: The fields of a check's result, in the order of ``talvenor-cli``'s report.
FIELDS: tuple[str, ...] = _core._report_fields

#: The reasons a check gives, in the rules' order.
REASONS: tuple[str, ...] = _core._reason_names

#: The reason check_many gives an item that is no text at all (an int, a
#: date): not a check's result, since no text was checked, but the bulk
#: check's own verdict, after the rules' reasons.
NOT_TEXT = "not-text"

#: What check_many does with an item that is neither text nor missing.
ERRORS = ("verdict", "coerce", "raise")


def check(text: str | bytes) -> Check:
    """Check one text as an identification number of any kind.

    ``text`` is a str, or bytes taken as UTF-8. a-z count as A-Z; nothing
    else is changed (see ``normalise`` for tidying). Returns a read-only
    ``Check`` whose attributes are the fields of ``talvenor-cli``'s report.
    Raises TypeError for anything else, None included.
    """
    return _core.check(text)


def is_valid(text: str | bytes) -> bool:
    """Whether ``text`` is a valid number of any kind (as ``check(text).valid``)."""
    return _core.is_valid(text)


class Place(NamedTuple):
    """One region letter: the first character of every number."""

    letter: str
    #: The letter's code in the weighted sum (10-35).
    code: int
    #: The household-registration place, as the window names it.
    place: str
    #: The place's current official name.
    current_place: str
    #: The kinds of number still issued with the letter.
    issued: tuple[str, ...]


def places() -> list[Place]:
    """The 26 region letters in code order, with their places."""
    return [Place(*row) for row in _core._places()]


def generate(
    count: int,
    *,
    kind: str = "national",
    place: str | Iterable[str] | None = None,
    gender: str | None = None,
    category: str | None = None,
    seed: int | None = None,
    unique: bool = False,
    invalid: float | str | None = None,
) -> list[str]:
    """Random numbers of one kind, as ``talvenor-cli generate`` makes them.

    count     how many
    kind      "national", "resident" or "resident-old"
    place     a region letter or a place name (臺北市, or the start of
              one), or several; None: every letter still issued for the kind
    gender    "male", "female", or None (or "any") for either
    category  resident kinds only: "foreign", "no-household-registration",
              "hong-kong-macao" or "mainland"; None for every one
    seed      0 to 2**64-1: the same numbers as ``talvenor-cli generate
              --seed`` with the same options, on every machine, for this
              version; None for a random seed
    unique    each number at most once
    invalid   a share of texts made invalid on purpose, 0 to 1 (0.1) or as
              text ("10%"); they take every reason in turn

    Raises ValueError, naming the argument, for a value that cannot be used
    (an unknown kind or place, a category with national numbers, more unique
    numbers than the options allow), TypeError for one of the wrong type.
    """
    if seed is None:
        seed = secrets.randbits(64)
    _refuse_list_beyond_memory(count)
    return _core._generate(count, kind, place, gender, category, seed, bool(unique),
                           invalid)


#: Bytes a generated number takes in a list: the str (49 bytes of header and
#: ten characters and a nul) and the list's pointer to it.
_BYTES_A_NUMBER = sys.getsizeof("A123456789") + 8


def _memory_bytes() -> int | None:
    """This machine's memory, where the system says."""
    try:
        return os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    except (AttributeError, ValueError, OSError):
        return None


def _refuse_list_beyond_memory(count: Any) -> None:
    """ValueError, before any work, for a list larger than this machine's
    memory; generate_iter makes any count."""
    memory = _memory_bytes()
    if (memory is None or not isinstance(count, int) or isinstance(count, bool)
            or count * _BYTES_A_NUMBER <= memory):
        return
    raise ValueError(
        f"count: a list of {count:,} numbers would take about "
        f"{count * _BYTES_A_NUMBER / 2**30:,.0f} GiB, more than this machine's "
        f"{memory / 2**30:,.1f} GiB of memory; use generate_iter() to take them in chunks")


def generate_iter(
    count: int,
    *,
    kind: str = "national",
    place: str | Iterable[str] | None = None,
    gender: str | None = None,
    category: str | None = None,
    seed: int | None = None,
    unique: bool = False,
    invalid: float | str | None = None,
    chunk_size: int = 100_000,
) -> Iterator[list[str]]:
    """The numbers of ``generate`` with the same arguments, in lists of at
    most ``chunk_size``, for any count: only one chunk is in memory at a
    time. The arguments are checked, and refused as ``generate`` refuses
    them, when this is called, before the first chunk.
    """
    if isinstance(chunk_size, bool) or not isinstance(chunk_size, int) or chunk_size < 1:
        raise ValueError(f"chunk_size: expected a whole number from 1, not {chunk_size!r}")
    if seed is None:
        seed = secrets.randbits(64)
    stream = _core._GenerateStream(count, kind, place, gender, category, seed, bool(unique),
                                   invalid)
    return _chunks(stream, chunk_size)


def _chunks(stream: Any, chunk_size: int) -> Iterator[list[str]]:
    while True:
        chunk = stream.take(chunk_size)
        if not chunk:
            return
        yield chunk


def normalise(text: str | bytes) -> str:
    """``text`` tidied as numbers copied from documents need before a check.

    Spaces, hyphens, dashes and invisible characters go wherever they are,
    white space is trimmed, full-width letters and digits become ASCII and
    a-z become A-Z (``talvenor-cli verify --normalise``). Every other
    character is kept. Raises TypeError for anything but str or bytes.
    """
    return _core.normalise(text)


class Find(NamedTuple):
    """A number found in free text by ``scan``."""

    #: Line (counted by newlines) and column (in characters), from 1.
    line: int
    column: int
    #: Where it is in the text: ``text[offset:offset + length]`` is
    #: ``found`` (characters of a str, bytes of bytes).
    offset: int
    length: int
    #: The number as it stands in the text, separators and full-width
    #: forms included.
    found: str
    #: The number normalised: ten ASCII characters, letters upper-case.
    id: str
    kind: str | None
    valid: bool
    reason: str
    #: "high" (valid, a context word such as 身分證 near), "medium" (valid)
    #: or "low" (a near miss, only with ``all=True``).
    confidence: str
    #: The context word that made it "high", or None.
    keyword: str | None


def scan(text: str | bytes, *, all: bool = False, keywords: Iterable[str] = ()) -> list[Find]:
    """Every number in free text, in order (as ``talvenor-cli scan``).

    A number may be grouped (A123-456-789, A 123 456 789) or in full-width
    forms. ``all`` adds near misses (a number's form without a valid
    check); ``keywords`` adds context words to the built-in ones.
    """
    return [Find(*find) for find in _core._scan(text, bool(all), keywords)]


def mask(text: str | bytes, keep: tuple[int, int] | str = (3, 3), *,
         valid_only: bool = False) -> str:
    """``text`` with every number found in it masked (as ``talvenor-cli
    scan --mask``).

    Valid numbers and near misses (a number's form with a wrong check digit
    or an impossible second character) are masked, since a mistyped number
    is still someone's; ``valid_only=True`` masks valid numbers only.
    E-invoice numbers (two letters and eight digits after 發票) are left
    alone. Of each number's ten characters the first ``keep[0]`` and the
    last ``keep[1]`` stay ("A12****789" for the default (3, 3)); ``keep``
    may also be given as "HEAD,TAIL". At least four characters must be
    masked: ValueError otherwise. See ``mask_id`` for a value that is meant
    to be one number.
    """
    return _core.mask(text, keep, bool(valid_only))


def mask_id(text: str | bytes, keep: tuple[int, int] | str = (3, 3)) -> str:
    """``text``, a value meant to be one number, masked whole: every
    character but the first ``keep[0]`` and the last ``keep[1]`` becomes
    "*", whatever the text is ("a123456788" -> "a12****788", "林A123456789"
    -> "林A1*****789"), as the databases' talvenor_mask_id does. ``keep`` as
    for ``mask``.
    """
    return _core.mask_id(text, keep)


def _missing_markers() -> tuple[Any, ...]:
    """Objects besides None and NaN that stand for a missing value."""
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return ()
    return (pandas.NA, pandas.NaT)


def _values_of(texts: Any) -> tuple[Any, Any]:
    """The texts as a list, tuple or 1-d object array, and their pandas index."""
    if isinstance(texts, (str, bytes)):
        raise TypeError("check_many() takes an iterable of texts, not one text; "
                        "use check() for one")
    if isinstance(texts, (list, tuple)):
        return texts, None
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(texts, pandas.DataFrame):
        raise TypeError("check_many() takes one column of texts, not a DataFrame; "
                        "pass the column: check_many(frame[\"id\"])")
    if pandas is not None and isinstance(texts, pandas.Series):
        return texts.to_numpy(dtype=object), texts.index
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(texts, numpy.ndarray):
        if texts.ndim != 1:
            raise TypeError("check_many() takes a one-dimensional array, "
                            f"not one of {texts.ndim} dimensions")
        return (texts if texts.dtype == object else texts.astype(object)), None
    if not isinstance(texts, Iterable):
        raise TypeError("check_many() takes an iterable of texts, not "
                        f"{type(texts).__name__}")
    return list(texts), None


def _errors_of(errors: str) -> str:
    if errors not in ERRORS:
        raise ValueError(f"errors: expected one of {', '.join(map(repr, ERRORS))}, "
                         f"not {errors!r}")
    return errors


def _refuse_non_text(values: Any, index: Any, non_text: list[int]) -> None:
    """The TypeError of errors="raise" for the first item that is no text,
    naming its position and, for a Series, its row label."""
    if not non_text:
        return
    at = non_text[0]
    label = f" (row label {index[at]!r})" if index is not None else ""
    raise TypeError(f"check_many(): item {at}{label} is {type(values[at]).__name__}, "
                    "not str, bytes, None or NaN")


class _Columns:
    """The bulk check's columns as lists: one code a field and text, turned
    into the field's value by a look-up in its values."""

    def __init__(self) -> None:
        self.fields = tuple(field for field in FIELDS if field != "id")
        #: Each field's values, sorted: the code c stands for values[c],
        #: -1 for None.
        self.values: dict[str, list] = _core._result_values

    def lists(self, values: Any, errors: str) -> dict[str, list]:
        non_text: list[int] = []
        rows, ids = _core._check_rows(values, _missing_markers(), self.fields, "list",
                                      non_text=non_text)
        _refuse_non_text(values, None, non_text if errors == "raise" else [])
        count = len(ids)
        columns: dict[str, list] = {"id": ids}
        for at, field in enumerate(self.fields):
            # A code of -1 reads as the byte 255.
            lookup = self.values[field] + [None] * (256 - len(self.values[field]))
            columns[field] = [lookup[code] for code in rows[at * count:(at + 1) * count]]
        for at in non_text:
            for field in self.fields:
                columns[field][at] = None
            if errors == "verdict":
                columns["valid"][at] = False
                columns["reason"][at] = NOT_TEXT
                columns["notes"][at] = ()
        return columns


class _Frames:
    """For pandas: the bulk check's codes as columns.

    valid's codes are its values (False, True); position's are the position,
    -1 for none (a nullable Int8 whose mask is where the code is -1). The
    text fields become categoricals over their values; notes too, joined
    with "," as in talvenor-cli's CSV and TSV, NA where there are none.
    Reasons come in the rules' order, then NOT_TEXT.
    """

    def __init__(self, columns: _Columns) -> None:
        self.fields = columns.fields
        values = columns.values
        if values["valid"] != [False, True] or values["position"] != list(
                range(len(values["position"]))):
            raise RuntimeError("talvenor: valid's and position's codes are not their values")
        self.names: dict[str, list[str]] = {}
        #: Where a field's categories are not its codes' values in order:
        #: each code's category (-1: none), indexed by code, -1 last; the
        #: bulk check writes the categories' codes at once (_check_rows'
        #: recode).
        self.recode: dict[str, list[int]] = {}
        for field in self.fields:
            if field == "notes":
                joined = [",".join(notes) for notes in values[field]]
                self.names[field] = [notes for notes in joined if notes]
                self.recode[field] = [self.names[field].index(notes) if notes else -1
                                      for notes in joined] + [-1]
            elif field == "reason":
                self.names[field] = list(REASONS) + [NOT_TEXT]
                self.recode[field] = [self.names[field].index(reason)
                                      for reason in values[field]] + [-1]
            elif field not in ("valid", "position"):
                self.names[field] = values[field]
        # The categoricals' dtypes, made on first use (pandas is imported then).
        self.dtypes: dict[str, Any] = {}

    def frame(self, values: Any, index: Any, errors: str, prefix: str):
        import numpy
        import pandas

        non_text: list[int] = []
        dtypes = self.categorical_dtypes()
        columns, ids = _core._check_rows(values, _missing_markers(), self.fields, "array",
                                         True, non_text=non_text, recode=self.recode)
        if errors == "raise":
            _refuse_non_text(values, index, non_text)
        strays = numpy.array(non_text, dtype=numpy.intp)
        data: dict[str, Any] = {"id": ids}
        for field, codes in zip(self.fields, columns):
            if field == "valid":
                valid = codes.view(bool)
                if errors == "coerce":
                    missing = numpy.zeros(len(valid), dtype=bool)
                    missing[strays] = True
                    valid = pandas.arrays.BooleanArray(valid, missing)
                data[field] = valid
                continue
            if len(strays):
                codes[strays] = -1
                if field == "reason" and errors == "verdict":
                    codes[strays] = len(REASONS)
            if field == "position":
                data[field] = pandas.arrays.IntegerArray(codes, codes < 0)
            else:
                data[field] = pandas.Categorical.from_codes(codes, dtype=dtypes[field])
        frame = pandas.DataFrame(data, index=index, copy=False)
        if prefix:
            frame.columns = [prefix + column for column in frame.columns]
        return frame

    def categorical_dtypes(self) -> dict[str, Any]:
        """The text fields' pandas dtypes, made once."""
        if not self.dtypes:
            import pandas

            self.dtypes = {field: pandas.CategoricalDtype(names)
                           for field, names in self.names.items()}
        return self.dtypes

    def valid(self, values: Any, errors: str = "verdict", missing_na: bool = False):
        """Whether each text is valid: a NumPy bool array, or (with
        errors="coerce" or missing_na) a pandas BooleanArray with NA for
        items that are no text (and, with missing_na, missing ones)."""
        import numpy

        non_text: list[int] = []
        rows, _ = _core._check_rows(values, _missing_markers(), ("valid",), non_text=non_text)
        if errors == "raise":
            _refuse_non_text(values, None, non_text)
        valid = numpy.frombuffer(rows, dtype=bool)
        if errors != "coerce" and not missing_na:
            return valid
        import pandas

        na = numpy.zeros(len(valid), dtype=bool)
        if errors == "coerce":
            na[numpy.array(non_text, dtype=numpy.intp)] = True
        if missing_na:
            na |= pandas.isna(pandas.Series(values, dtype=object)).to_numpy()
            na[numpy.array(non_text, dtype=numpy.intp)] = True
        return pandas.arrays.BooleanArray(valid.copy(), na)


_columns: _Columns | None = None
_frames: _Frames | None = None


def _tables() -> _Columns:
    global _columns
    if _columns is None:
        _columns = _Columns()
    return _columns


def _frame_tables() -> _Frames:
    global _frames
    if _frames is None:
        _frames = _Frames(_tables())
    return _frames


def check_many(texts: Iterable[Any], *, errors: str = "verdict", prefix: str = ""):
    """Check many texts at once; the loop runs in C++ without the GIL.

    ``texts`` is any iterable of str or bytes: a list, a generator, a NumPy
    array or a pandas Series (not a DataFrame: TypeError). None, NaN and
    pandas' NA count as missing and get the reason "empty" (and id None).
    An item that is no text at all (an int, a date), as ``errors`` says:

    "verdict"  (the default) its own verdict: valid False, reason
               ``NOT_TEXT`` ("not-text"), every other field missing;
    "coerce"   every field missing (valid too: a nullable boolean column);
    "raise"    TypeError naming the item's position and row label.

    Returns a pandas DataFrame with one column per field of ``FIELDS``
    (the text fields as categoricals, reasons in the rules' order, notes NA
    where there are none, ``position`` as nullable Int8, the Series' index
    kept), each column's name after ``prefix`` (for ``df.join``), when
    pandas can be imported, else a dict of lists.
    """
    values, index = _values_of(texts)
    errors = _errors_of(errors)
    try:
        import pandas  # noqa: F401  (only whether it is there)
    except ImportError:
        columns = _tables().lists(values, errors)
        return {prefix + name: column for name, column in columns.items()}
    return _frame_tables().frame(values, index, errors, prefix)


def _valid_many(values: Any, errors: str = "verdict", missing_na: bool = False):
    """Whether each text of a list or object array is valid (see _Frames.valid)."""
    return _frame_tables().valid(values, _errors_of(errors), missing_na)


from . import ubn  # noqa: E402  (talvenor.ubn, after the names it builds on)
