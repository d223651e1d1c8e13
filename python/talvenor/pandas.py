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

Missing values (None, NaN, pandas.NA) count as the reason "empty". Every
result keeps the Series' index, so it lines up with the DataFrame the
Series came from; it works the same on each partition of a Dask DataFrame
(``ddf["id"].map_partitions(lambda s: s.talvenor.valid())``).
"""

from __future__ import annotations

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

    def valid(self) -> pandas.Series:
        """A bool Series: whether each text is a valid number of any kind."""
        return pandas.Series(talvenor._valid_many(self._values()),
                             index=self._series.index, name=self._series.name, copy=False)

    def check(self) -> pandas.DataFrame:
        """A DataFrame of every field of each text's check (see talvenor.check_many)."""
        return talvenor.check_many(self._series)

    def normalise(self) -> pandas.Series:
        """Each text normalised (see talvenor.normalise); missing values stay."""
        return self._texts(talvenor._core._normalise_many(list(self._values()),
                                                          talvenor._missing_markers()))

    def mask(self, keep: tuple[int, int] | str = (3, 3), *,
             valid_only: bool = False) -> pandas.Series:
        """Each text with the numbers found in it masked, near misses
        included unless ``valid_only`` (see talvenor.mask)."""
        return self._texts(talvenor._core._mask_many(list(self._values()),
                                                     talvenor._missing_markers(), keep,
                                                     bool(valid_only)))

    def mask_id(self, keep: tuple[int, int] | str = (3, 3)) -> pandas.Series:
        """Each text, a value meant to be one number, masked whole (see
        talvenor.mask_id); missing values stay."""
        return self._texts(talvenor._core._mask_id_many(list(self._values()),
                                                        talvenor._missing_markers(), keep))

    @property
    def ubn(self) -> NumberAccessor:
        """The texts as 統一編號: ``.ubn.valid()``, ``.ubn.check()`` (with
        ``legacy``), ``.ubn.normalise()``."""
        return NumberAccessor(self._series, "ubn")

    def number(self, type: str) -> NumberAccessor:
        """The texts as numbers of ``type`` (one of talvenor.NUMBER_TYPES):
        ``.number("invoice").valid()``, ``.check()``, ``.normalise()``."""
        return NumberAccessor(self._series, type)

    def _texts(self, values: list) -> pandas.Series:
        return pandas.Series(values, index=self._series.index, name=self._series.name,
                             dtype=object)


# The tables every bulk check turns results into columns with, made now
# rather than in the first check (next to importing pandas, this costs
# nothing).
talvenor._frame_tables().categorical_dtypes()
