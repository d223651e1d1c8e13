"""統一編號, the Unified Business Number of a company or organisation.

Eight digits whose weighted digit sum divides by 5 (the rule since 2023);
before 2023 it had to divide by 10, which ``check`` reports as ``legacy``
because older systems still ask it.

    >>> from talvenor import ubn
    >>> ubn.is_valid("22099131")
    True
    >>> ubn.check("00000005")
    NumberCheck(valid=True, reason='ok', position=None, legacy=False)
    >>> ubn.check("22822280")
    NumberCheck(valid=False, reason='bad-checksum', position=7, legacy=False)
    >>> ubn.generate(2, seed=42)
    ['33993103', '20490183']
"""

from __future__ import annotations

import secrets

from . import _talvenor as _core
from ._numbers import NumberCheck, check_number, is_valid_number, normalise_number

__all__ = ["NumberCheck", "check", "generate", "is_valid", "normalise"]

_TYPE = "ubn"


def is_valid(text: str | bytes) -> bool:
    """Whether ``text`` is a valid 統一編號 by the rule since 2023."""
    return is_valid_number(text, type=_TYPE)


def check(text: str | bytes) -> NumberCheck:
    """Check ``text`` as a 統一編號: valid, the reason ("ok", "empty",
    "wrong-length", "bad-form" or "bad-checksum"), the position it points
    at, and ``legacy``. Nothing is tidied first: ``normalise`` takes
    spaces, dashes and full-width digits. TypeError for anything but str or
    bytes."""
    return check_number(text, type=_TYPE)


def normalise(text: str | bytes) -> str:
    """``text`` tidied before a check (spaces, dashes, full width), as
    ``talvenor.normalise`` does."""
    return normalise_number(text, type=_TYPE)


def generate(count: int, *, seed: int | None = None, legacy_only: bool = False) -> list[str]:
    """``count`` random valid 統一編號, each valid number equally likely.

    seed         0 to 2**64-1: the same numbers as the database functions'
                 talvenor_ubn_generate with that seed, on every machine;
                 None for a random seed
    legacy_only  only numbers that pass the rule of before 2023 as well

    ValueError for a count or seed out of range, TypeError for one that is
    not an int.
    """
    if seed is None:
        seed = secrets.randbits(64)
    return _core._generate_ubn(count, seed, bool(legacy_only))
