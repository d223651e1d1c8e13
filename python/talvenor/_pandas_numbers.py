"""The accessor's view of a Series as numbers of one type
(``series.talvenor.ubn``, ``series.talvenor.number(type)``)."""

from __future__ import annotations

import pandas

import talvenor

from . import _talvenor as _core


class NumberAccessor:
    """Checks of a Series of texts as numbers of one type (see
    ``talvenor.check_number``). Missing values (None, NaN, pandas.NA) count
    as empty text; every result keeps the Series' index."""

    def __init__(self, series: pandas.Series, type: str) -> None:
        if type not in talvenor.NUMBER_TYPES:
            # The rules' own message, listing the types.
            _core._check_number(type, "")
        self._series = series
        self._type = type

    def _columns(self) -> tuple[list, list, list, list]:
        return _core._check_numbers(self._type, list(self._series.to_numpy(dtype=object)),
                                    talvenor._missing_markers())

    def valid(self) -> pandas.Series:
        """A bool Series: whether each text is a valid number of the type."""
        return pandas.Series(self._columns()[0], index=self._series.index,
                             name=self._series.name, dtype=bool)

    def check(self) -> pandas.DataFrame:
        """A DataFrame of ``talvenor.NumberCheck``'s fields: ``valid`` (bool),
        ``reason`` (categorical), ``position`` (nullable Int8) and
        ``legacy`` (nullable boolean; NA for every type but "ubn")."""
        valid, reason, position, legacy = self._columns()
        return pandas.DataFrame({
            "valid": pandas.array(valid, dtype=bool),
            "reason": pandas.Categorical(reason),
            "position": pandas.array(position, dtype="Int8"),
            "legacy": pandas.array(legacy, dtype="boolean"),
        }, index=self._series.index)

    def normalise(self) -> pandas.Series:
        """Each text tidied as suits the type; missing values stay."""
        missing = talvenor._missing_markers()

        def tidy(value):
            if value is None or any(value is marker for marker in missing) \
                    or (isinstance(value, float) and value != value):
                return value
            return _core._normalise_number(self._type, value)

        return pandas.Series([tidy(value) for value in self._series.to_numpy(dtype=object)],
                             index=self._series.index, name=self._series.name, dtype=object)
