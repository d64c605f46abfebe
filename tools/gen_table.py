"""What the build's table generators share: reading a CSV list with a fixed header and writing a
C++ include only when its text changed (so nothing that includes it rebuilds for nothing)."""
import csv
import sys
from pathlib import Path


def fail(where: str, why: str) -> None:
    sys.exit(f"{where}: {why}")


def read_rows(path: Path, header: list[str]):
    """Yields (where, stripped cells) for every non-blank row after the header. A missing list
    is an error: an empty table would build an application without that behaviour."""
    if not path.is_file():
        fail(str(path), "is missing: the table is generated from it")
    with path.open(encoding="utf-8", newline="") as f:
        table = list(csv.reader(f))
    if not table or [c.strip() for c in table[0]] != header:
        fail(str(path), f"the first line must be {','.join(header)}")
    for line, row in enumerate(table[1:], start=2):
        where = f"{path}:{line}"
        if not any(c.strip() for c in row):
            continue
        if len(row) != len(header):
            fail(where, f"has {len(row)} columns, not {len(header)}")
        yield where, [c.strip() for c in row]


def write_if_changed(out: Path, lines: list[str]) -> None:
    text = "\n".join(lines) + "\n"
    out.parent.mkdir(parents=True, exist_ok=True)
    if not (out.is_file() and out.read_text(encoding="utf-8") == text):
        out.write_text(text, encoding="utf-8")
