"""The accessor ``series.talvenor`` on a Dask Series, registered when this is
imported (with the pandas one, which each partition uses):

    >>> import dask.dataframe as dd
    >>> import talvenor.dask  # noqa: F401
    >>> ddf = dd.from_pandas(pandas.DataFrame({"id": ["A123456789", None]}), npartitions=1)
    >>> ddf["id"].talvenor.valid().compute().tolist()     # doctest: +SKIP
    [True, False]

Each method runs the pandas accessor's method on every partition, with the
result's ``meta`` (its columns and dtypes) given, so that Dask never runs a
method on made-up data to guess them. The partition functions live in this
module, so that worker processes import them by name.
"""

from __future__ import annotations

import dask.dataframe
import pandas

import talvenor
import talvenor.pandas  # noqa: F401  (the accessor each partition uses)

__all__ = ["DaskTalvenorAccessor"]


def _valid(series: pandas.Series, errors: str, nullable: bool) -> pandas.Series:
    return series.talvenor.valid(errors=errors, nullable=nullable)


def _check(series: pandas.Series, errors: str, prefix: str) -> pandas.DataFrame:
    return series.talvenor.check(errors=errors, prefix=prefix)


def _normalise(series: pandas.Series) -> pandas.Series:
    return series.talvenor.normalise()


def _mask(series: pandas.Series, keep) -> pandas.Series:
    return series.talvenor.mask(keep)


@dask.dataframe.extensions.register_series_accessor("talvenor")
class DaskTalvenorAccessor:
    """``series.talvenor`` on a Dask Series: the pandas accessor's methods on
    each partition, lazily, with their results' meta."""

    def __init__(self, series: dask.dataframe.Series) -> None:
        self._series = series

    def _empty(self) -> pandas.Series:
        return self._series._meta

    def valid(self, *, errors: str = "verdict", nullable: bool = False):
        meta = _valid(self._empty(), errors, nullable)
        return self._series.map_partitions(_valid, errors, nullable, meta=meta)

    def check(self, *, errors: str = "verdict", prefix: str = ""):
        meta = _check(self._empty(), errors, prefix)
        return self._series.map_partitions(_check, errors, prefix, meta=meta)

    def normalise(self):
        return self._series.map_partitions(_normalise, meta=_normalise(self._empty()))

    def mask(self, keep: tuple[int, int] | str = (3, 3)):
        return self._series.map_partitions(_mask, keep, meta=_mask(self._empty(), keep))
