"""Shared helpers of the talvenor tests: an independent reference for the
check digit, and the path of talvenor-cli."""

import os
import shutil

import pytest

LETTERS = "ABCDEFGHJKLMNPQRSTUVXYWZIO"
WEIGHTS = (1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1)


def with_check_digit(head: str) -> str:
    """Nine characters (a letter, a digit or a letter A-D, seven digits) and
    the check digit that makes the weighted sum a multiple of ten."""
    code = 10 + LETTERS.index(head[0])
    second = head[1]
    # A second letter (old-form resident numbers) counts its code's units digit.
    second_value = (10 + LETTERS.index(second)) % 10 if second.isalpha() else int(second)
    values = [code // 10, code % 10, second_value] + [int(d) for d in head[2:9]]
    total = sum(w * v for w, v in zip(WEIGHTS, values))
    return head + str(-total % 10)


@pytest.fixture(scope="session")
def cli() -> str:
    """talvenor-cli, as the build made it (TALVENOR_CLI) or on PATH."""
    path = os.environ.get("TALVENOR_CLI") or shutil.which("talvenor-cli")
    assert path, "talvenor-cli is needed: set TALVENOR_CLI or put it on PATH"
    return path
