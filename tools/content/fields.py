"""Typed reading of one TOML or CSV table, refusing wrong types and unknown keys by name."""

from __future__ import annotations

import re
from typing import Any

from .errors import SourceError

COLOUR = re.compile(r"^#(?:[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$")
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def is_number(v: Any) -> bool:
    return isinstance(v, (int, float)) and not isinstance(v, bool)


class Fields:
    """One table of a source file; `path` is the dotted field path of the table itself."""

    def __init__(self, data: Any, file: str, path: str = ""):
        self.file = file
        self.path = path
        if not isinstance(data, dict):
            raise SourceError(file, path or "(file)", "must be a table")
        self.data = data
        self.used: set[str] = set()

    def only(self, *keys: str) -> "Fields":
        """Refuses unknown keys before anything is read, so a misspelt field is named as such
        rather than reported as a missing one."""
        for key in self.data:
            if key not in keys:
                raise self.error(key, "is not a known field (a typo?)")
        return self

    def field(self, key: str) -> str:
        return f"{self.path}.{key}" if self.path else key

    def error(self, key: str, message: str) -> SourceError:
        return SourceError(self.file, self.field(key), message)

    def has(self, key: str) -> bool:
        return key in self.data

    def raw(self, key: str, default: Any = None) -> Any:
        self.used.add(key)
        return self.data.get(key, default)

    def required(self, key: str) -> Any:
        if key not in self.data:
            raise self.error(key, "is required")
        return self.raw(key)

    def text(self, key: str, default: str | None = None, *, required: bool = False,
             nonempty: bool = False, pattern: re.Pattern | None = None) -> str | None:
        if required:
            self.required(key)
        v = self.raw(key, default)
        if v is None:
            return None
        if not isinstance(v, str):
            raise self.error(key, f"must be a text, not {type(v).__name__}")
        if nonempty and not v.strip():
            raise self.error(key, "must not be empty")
        if pattern is not None and not pattern.match(v):
            raise self.error(key, f"{v!r} is not a valid name (letters, digits and _)")
        return v

    def number(self, key: str, default: float | None = None, *, required: bool = False,
               minimum: float | None = None, maximum: float | None = None,
               above: float | None = None) -> float | None:
        if required:
            self.required(key)
        v = self.raw(key, default)
        if v is None:
            return None
        if not is_number(v):
            raise self.error(key, f"must be a number, not {type(v).__name__}")
        if minimum is not None and v < minimum:
            raise self.error(key, f"must be at least {minimum}, is {v}")
        if maximum is not None and v > maximum:
            raise self.error(key, f"must be at most {maximum}, is {v}")
        if above is not None and v <= above:
            raise self.error(key, f"must be more than {above}, is {v}")
        return v

    def integer(self, key: str, default: int | None = None, *, required: bool = False,
                minimum: int | None = None, maximum: int | None = None) -> int | None:
        if required:
            self.required(key)
        v = self.raw(key, default)
        if v is None:
            return None
        if not isinstance(v, int) or isinstance(v, bool):
            raise self.error(key, f"must be a whole number, not {v!r}")
        if minimum is not None and v < minimum:
            raise self.error(key, f"must be at least {minimum}, is {v}")
        if maximum is not None and v > maximum:
            raise self.error(key, f"must be at most {maximum}, is {v}")
        return v

    def boolean(self, key: str, default: bool | None = None) -> bool | None:
        v = self.raw(key, default)
        if v is not None and not isinstance(v, bool):
            raise self.error(key, f"must be true or false, not {v!r}")
        return v

    def choice(self, key: str, options: tuple[str, ...], default: str | None = None, *,
               required: bool = False) -> str | None:
        v = self.text(key, default, required=required)
        if v is not None and v not in options:
            raise self.error(key, f"{v!r} is not one of {', '.join(options)}")
        return v

    def colour(self, key: str, default: str | None = None) -> str | None:
        v = self.text(key, default)
        if v is not None and not COLOUR.match(v):
            raise self.error(key, f"{v!r} is not a colour (#RRGGBB or #AARRGGBB)")
        return v

    def texts(self, key: str, *, required: bool = False) -> list[str]:
        if required:
            self.required(key)
        v = self.raw(key, [])
        if not isinstance(v, list):
            raise self.error(key, "must be a list of texts")
        for i, item in enumerate(v):
            if not isinstance(item, str) or not item.strip():
                raise SourceError(self.file, f"{self.field(key)}[{i}]", "must be a non-empty text")
        return v

    def tables(self, key: str) -> list["Fields"]:
        v = self.raw(key, [])
        if not isinstance(v, list):
            raise self.error(key, "must be a list of tables")
        return [Fields(item, self.file, f"{self.field(key)}[{i}]") for i, item in enumerate(v)]

    def table(self, key: str, *, required: bool = False) -> "Fields | None":
        if required:
            self.required(key)
        v = self.raw(key)
        if v is None:
            return None
        return Fields(v, self.file, self.field(key))

    def finish(self) -> None:
        for key in self.data:
            if key not in self.used:
                raise self.error(key, "is not a known field (a typo?)")
