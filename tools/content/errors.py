"""Refusals of broken sources. Every message names the file and the field, so the author can go
straight to the line."""

from __future__ import annotations

from pathlib import Path


class SourceError(Exception):
    def __init__(self, file: str | Path, field: str, message: str):
        self.file = str(file)
        self.field = field
        self.message = message
        where = f"{self.file}: {field}" if field else self.file
        super().__init__(f"{where}: {message}")


class SourceErrors(Exception):
    """Several refusals at once, so that one run lists every broken file."""

    def __init__(self, errors: list[SourceError]):
        self.errors = errors
        super().__init__("\n".join(str(e) for e in errors))


class Collector:
    """Gathers refusals per unit of work so one broken page does not hide the next."""

    def __init__(self):
        self.errors: list[SourceError] = []

    def run(self, fn, *args, **kwargs):
        try:
            return fn(*args, **kwargs)
        except SourceError as e:
            self.errors.append(e)
        except SourceErrors as e:
            self.errors.extend(e.errors)
        return None

    def check(self):
        if self.errors:
            raise SourceErrors(self.errors)
