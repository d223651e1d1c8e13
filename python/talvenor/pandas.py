"""The pandas accessor ``series.talvenor``, registered when this is imported.

    >>> import pandas as pd
    >>> import talvenor.pandas  # noqa: F401
    >>> ids = pd.Series(["A123456789", None, "a123456788"])
    >>> ids.talvenor.valid().tolist()
    [True, False, False]
    >>> ids.talvenor.check()["reason"].tolist()
    ['ok', 'empty', 'bad-checksum']
    >>> pd.Series(["22099131", "00000005"]).talvenor.ubn.check()["legacy"].tolist()
    [True, False]

Missing values (None, NaN, pandas.NA) count as the reason "empty"; an item
that is no text gets the reason "not-text" (or NA with errors="coerce").
Every result keeps the Series' index, so it lines up with the DataFrame the
Series came from. For a Dask Series, ``import talvenor.dask``.
"""

from __future__ import annotations

import numpy
import pandas

import talvenor
from talvenor._pandas_numbers import NumberAccessor

__all__ = ["TalvenorAccessor"]


@pandas.api.extensions.register_series_accessor("talvenor")
class TalvenorAccessor:
    """Identification-number checks on a Series of texts (``series.talvenor``)."""

    def __init__(self, series: pandas.Series) -> None:
        self._series = series

    def _values(self):
        return self._series.to_numpy(dtype=object)

    def valid(self, *, errors: str = "verdict", nullable: bool = False) -> pandas.Series:
        """Whether each text is a valid number of any kind: a bool Series.

        An item that is no text is False (errors="verdict"), NA
        (errors="coerce", a nullable boolean Series) or a TypeError
        (errors="raise"). ``nullable``: a nullable boolean Series with NA for
        missing values and items that are no text.
        """
        valid = talvenor._valid_many(self._values(), errors, nullable)
        return pandas.Series(valid, index=self._series.index, name=self._series.name, copy=False)

    def check(self, *, errors: str = "verdict", prefix: str = "") -> pandas.DataFrame:
        """A DataFrame of every field of each text's check (see
        talvenor.check_many), the column names after ``prefix``:
        ``df.join(df["id"].talvenor.check(prefix="id_"))``."""
        try:
            return talvenor.check_many(self._series, errors=errors, prefix=prefix)
        except TypeError as error:
            # The message names the Series as check_many's argument.
            raise TypeError(str(error).replace("check_many()", "talvenor.check()", 1)) from None

    def normalise(self) -> pandas.Series:
        """Each text normalised (see talvenor.normalise). Missing values and
        items that are no text give NA; a string or categorical Series gives
        one of the same dtype."""
        return self._each(lambda values: talvenor._core._normalise_many(
            values, talvenor._missing_markers(), True))

    def mask(self, keep: tuple[int, int] | str = (3, 3), *,
             valid_only: bool = False) -> pandas.Series:
        """Each text with the numbers found in it masked, near misses
        included unless ``valid_only`` (see talvenor.mask). Missing values
        and items that are no text give NA; a string or categorical Series
        gives one of the same dtype."""
        talvenor._core.mask("", keep)  # keep refused before any row
        return self._each(lambda values: talvenor._core._mask_many(
            values, talvenor._missing_markers(), keep, True, bool(valid_only)))

    def mask_id(self, keep: tuple[int, int] | str = (3, 3)) -> pandas.Series:
        """Each text, a value meant to be one number, masked whole (see
        talvenor.mask_id). Missing values and items that are no text give
        NA; a string or categorical Series gives one of the same dtype."""
        talvenor._core.mask_id("", keep)  # keep refused before any row
        return self._each(lambda values: talvenor._core._mask_id_many(
            values, talvenor._missing_markers(), keep, True))

    @property
    def ubn(self) -> NumberAccessor:
        """The texts as 統一編號: ``.ubn.valid()``, ``.ubn.check()`` (with
        ``legacy``), ``.ubn.normalise()``."""
        return NumberAccessor(self._series, "ubn")

    def number(self, type: str) -> NumberAccessor:
        """The texts as numbers of ``type`` (one of talvenor.NUMBER_TYPES):
        ``.number("invoice").valid()``, ``.check()``, ``.normalise()``."""
        return NumberAccessor(self._series, type)

    def _each(self, each) -> pandas.Series:
        """`each` over the texts, in the Series' own dtype: over a
        categorical's categories only (each once), then its codes."""
        series = self._series
        dtype = series.dtype
        if isinstance(dtype, pandas.CategoricalDtype):
            done = each(list(series.cat.categories.to_numpy(dtype=object)))
            result = pandas.Series(done, dtype=object)
            categories = pandas.Index(result.dropna().unique())
            # Two categories may give one text: codes through the new ones.
            recoded = categories.get_indexer(result).astype("int64")
            codes = series.cat.codes.to_numpy()
            new_codes = numpy.where(codes < 0, -1, recoded[codes])
            values = pandas.Categorical.from_codes(
                new_codes, dtype=pandas.CategoricalDtype(categories, ordered=dtype.ordered))
            return pandas.Series(values, index=series.index, name=series.name)
        done = each(list(self._values()))
        if isinstance(dtype, pandas.StringDtype):
            return pandas.Series(done, index=series.index, name=series.name, dtype=dtype)
        # object: NA for missing values and items that are no text.
        values = pandas.Series(done, index=series.index, name=series.name, dtype=object)
        return values.where(values.notna(), pandas.NA)


# The tables every bulk check turns results into columns with, made now
# rather than in the first check (next to importing pandas, this costs
# nothing).
talvenor._frame_tables().categorical_dtypes()
