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

import secrets
import sys
from collections.abc import Iterable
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
]

#: The fields of a check's result, in the order of ``talvenor-cli``'s report.
FIELDS: tuple[str, ...] = _core._report_fields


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
    return _core._generate(count, kind, place, gender, category, seed, bool(unique),
                           invalid)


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


class _Columns:
    """The bulk check's columns as lists: one code a field and text, turned
    into the field's value by a look-up in its values."""

    def __init__(self) -> None:
        self.fields = tuple(field for field in FIELDS if field != "id")
        #: Each field's values, sorted: the code c stands for values[c],
        #: -1 for None.
        self.values: dict[str, list] = _core._result_values

    def lists(self, values: Any) -> dict[str, list]:
        rows, ids = _core._check_rows(values, _missing_markers(), self.fields, "list")
        count = len(ids)
        columns: dict[str, list] = {"id": ids}
        for at, field in enumerate(self.fields):
            # A code of -1 reads as the byte 255.
            lookup = self.values[field] + [None] * (256 - len(self.values[field]))
            columns[field] = [lookup[code] for code in rows[at * count:(at + 1) * count]]
        return columns


class _Frames:
    """For pandas: the bulk check's codes as columns as they are.

    valid's codes are its values (False, True); position's are the position,
    -1 for none (a nullable Int8 whose mask is where the code is -1). The
    text fields become categoricals over their values; notes too, joined
    with "," as in talvenor-cli's CSV and TSV.
    """

    def __init__(self, columns: _Columns) -> None:
        self.fields = columns.fields
        values = columns.values
        if values["valid"] != [False, True] or values["position"] != list(
                range(len(values["position"]))):
            raise RuntimeError("talvenor: valid's and position's codes are not their values")
        self.names: dict[str, list[str]] = {}
        for field in self.fields:
            if field == "notes":
                self.names[field] = [",".join(notes) for notes in values[field]]
            elif field not in ("valid", "position"):
                self.names[field] = values[field]
        # The categoricals' dtypes, made on first use (pandas is imported then).
        self.dtypes: dict[str, Any] = {}

    def frame(self, values: Any, index: Any):
        import pandas

        columns, ids = _core._check_rows(values, _missing_markers(), self.fields, "array", True)
        dtypes = self.categorical_dtypes()
        data: dict[str, Any] = {"id": ids}
        for field, codes in zip(self.fields, columns):
            if field == "valid":
                data[field] = codes.view(bool)
            elif field == "position":
                data[field] = pandas.arrays.IntegerArray(codes, codes < 0)
            else:
                data[field] = pandas.Categorical.from_codes(codes, dtype=dtypes[field])
        return pandas.DataFrame(data, index=index, copy=False)

    def categorical_dtypes(self) -> dict[str, Any]:
        """The text fields' pandas dtypes, made once."""
        if not self.dtypes:
            import pandas

            self.dtypes = {field: pandas.CategoricalDtype(names)
                           for field, names in self.names.items()}
        return self.dtypes

    def valid(self, values: Any):
        """A NumPy bool array: whether each text is valid."""
        import numpy

        rows, _ = _core._check_rows(values, _missing_markers(), ("valid",))
        return numpy.frombuffer(rows, dtype=bool)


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


def check_many(texts: Iterable[Any]):
    """Check many texts at once; the loop runs in C++ without the GIL.

    ``texts`` is any iterable of str or bytes: a list, a generator, a NumPy
    array or a pandas Series. None, NaN and pandas' NA count as missing and
    get the reason "empty" (and id None); any other item raises TypeError.

    Returns a pandas DataFrame with one column per field of ``FIELDS``
    (the text fields as categoricals, ``position`` as nullable Int8, the
    Series' index kept) when pandas can be imported, else a dict of lists.
    """
    values, index = _values_of(texts)
    try:
        import pandas  # noqa: F401  (only whether it is there)
    except ImportError:
        return _tables().lists(values)
    return _frame_tables().frame(values, index)


def _valid_many(values: Any):
    """A NumPy bool array: whether each text of a list or object array is valid."""
    return _frame_tables().valid(values)


from . import ubn  # noqa: E402  (talvenor.ubn, after the names it builds on)
