"""The numbers on the same forms as the personal number, checked by type.

The types are those of ``talvenor-cli --type``: "id" (the personal number),
"ubn" (統一編號, see ``talvenor.ubn``), and the ones checked by form alone:
"invoice" (統一發票號碼), "citizen-certificate" (自然人憑證),
"mobile-barcode" (手機條碼) and "donation-code" (愛心碼).
"""

from __future__ import annotations

from typing import NamedTuple

from . import _talvenor as _core

#: The type names, as ``talvenor-cli --type`` takes them.
NUMBER_TYPES: tuple[str, ...] = _core._number_types


class NumberCheck(NamedTuple):
    """The check of one text as a number of a type."""

    valid: bool
    #: "ok", "empty", "wrong-length", "bad-form" or "bad-checksum" (and, for
    #: "id", the personal number's other reasons).
    reason: str
    #: Zero-based position of the character the reason points at, or None.
    position: int | None
    #: 統一編號 only: whether it passes the rule of before 2023 as well
    #: (older systems ask that); None for every other type.
    legacy: bool | None


def check_number(text: str | bytes, *, type: str) -> NumberCheck:
    """Check ``text`` as a number of ``type`` (one of ``NUMBER_TYPES``).

    Nothing is tidied first (see ``normalise_number``). Raises ValueError,
    listing the types, for a type that is none of them, and TypeError for
    a text that is not str or bytes.
    """
    return NumberCheck(*_core._check_number(type, text))


def is_valid_number(text: str | bytes, *, type: str) -> bool:
    """Whether ``text`` is a valid number of ``type`` (as ``check_number``)."""
    return _core._check_number(type, text)[0]


def normalise_number(text: str | bytes, *, type: str) -> str:
    """``text`` tidied as suits ``type``: as ``normalise``, except that a
    mobile barcode keeps its "/", ".", "+" and "-" (full-width forms
    become ASCII)."""
    return _core._normalise_number(type, text)
