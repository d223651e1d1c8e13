from collections.abc import Iterable, Iterator
from typing import TYPE_CHECKING, Any, Literal, NamedTuple, TypedDict, final

if TYPE_CHECKING:
    import pandas

from talvenor import ubn as ubn
from talvenor._numbers import NUMBER_TYPES as NUMBER_TYPES
from talvenor._numbers import NumberCheck as NumberCheck
from talvenor._numbers import check_number as check_number
from talvenor._numbers import is_valid_number as is_valid_number
from talvenor._numbers import normalise_number as normalise_number

__version__: str
FIELDS: tuple[str, ...]
REASONS: tuple[str, ...]
NOT_TEXT: str
ERRORS: tuple[str, ...]

# check_many without pandas: one list per field.
CheckColumns = TypedDict(
    "CheckColumns",
    {
        "id": list[str | None],
        "valid": list[bool | None],
        "reason": list[str | None],
        "position": list[int | None],
        "kind": list[str | None],
        "gender": list[str | None],
        "letter": list[str | None],
        "place": list[str | None],
        "current_place": list[str | None],
        "category": list[str | None],
        "notes": list[tuple[str, ...] | None],
    },
)

@final
class Check:
    @property
    def id(self) -> str | None: ...
    @property
    def valid(self) -> bool: ...
    @property
    def reason(self) -> str: ...
    @property
    def position(self) -> int | None: ...
    @property
    def kind(self) -> str | None: ...
    @property
    def gender(self) -> str | None: ...
    @property
    def letter(self) -> str | None: ...
    @property
    def place(self) -> str | None: ...
    @property
    def current_place(self) -> str | None: ...
    @property
    def category(self) -> str | None: ...
    @property
    def notes(self) -> tuple[str, ...]: ...
    def as_dict(self) -> dict[str, Any]: ...
    def __bool__(self) -> bool: ...

class Place(NamedTuple):
    letter: str
    code: int
    place: str
    current_place: str
    issued: tuple[str, ...]

class Find(NamedTuple):
    line: int
    column: int
    offset: int
    length: int
    found: str
    id: str
    kind: str | None
    valid: bool
    reason: str
    confidence: str
    keyword: str | None

def check(text: str | bytes) -> Check: ...
def is_valid(text: str | bytes) -> bool: ...
# A pandas DataFrame when pandas can be imported; the columns' names then
# begin with `prefix`. Without pandas, a dict of lists (CheckColumns when
# there is no prefix).
def check_many(
    texts: Iterable[object],
    *,
    errors: Literal["verdict", "coerce", "raise"] = ...,
    prefix: str = ...,
) -> pandas.DataFrame | CheckColumns: ...
def places() -> list[Place]: ...
def normalise(text: str | bytes) -> str: ...
def generate(
    count: int,
    *,
    kind: str = ...,
    place: str | Iterable[str] | None = ...,
    gender: str | None = ...,
    category: str | None = ...,
    seed: int | None = ...,
    unique: bool = ...,
    invalid: float | str | None = ...,
) -> list[str]: ...
def generate_iter(
    count: int,
    *,
    kind: str = ...,
    place: str | Iterable[str] | None = ...,
    gender: str | None = ...,
    category: str | None = ...,
    seed: int | None = ...,
    unique: bool = ...,
    invalid: float | str | None = ...,
    chunk_size: int = ...,
) -> Iterator[list[str]]: ...
def scan(text: str | bytes, *, all: bool = ..., keywords: Iterable[str] = ...) -> list[Find]: ...
def mask(text: str | bytes, keep: tuple[int, int] | str = ..., *, valid_only: bool = ...) -> str: ...
def mask_id(text: str | bytes, keep: tuple[int, int] | str = ...) -> str: ...
