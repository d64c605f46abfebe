#!/usr/bin/env python3
"""Writes the narration clips' table (C++ rows) from the book's narration list.

usage: gen_narration_table.py NARRATION_CSV OUT_INC

The list's columns are class,family,page,slot,play,end; a blank end means the end frame follows
the clip's audio and is found at run time from its "s" label. The content compiler checks the
list in depth; this only refuses what would make a wrong table.
"""
import csv
import re
import sys
from pathlib import Path

HEADER = ["class", "family", "page", "slot", "play", "end"]
FAMILIES = {"narration": "NarrationFamily::Narration", "list": "NarrationFamily::List"}
SLOTS = {"mcSound0", "clip.mcSound0"}
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def fail(where: str, why: str) -> None:
    sys.exit(f"{where}: {why}")


def rows(path: Path):
    with path.open(encoding="utf-8", newline="") as f:
        table = list(csv.reader(f))
    if not table or [c.strip() for c in table[0]] != HEADER:
        fail(str(path), f"the first line must be {','.join(HEADER)}")
    for line, row in enumerate(table[1:], start=2):
        where = f"{path}:{line}"
        if not any(c.strip() for c in row):
            continue
        if len(row) != len(HEADER):
            fail(where, f"has {len(row)} columns, not {len(HEADER)}")
        cls, family, page, slot, play, end = (c.strip() for c in row)
        if not NAME.match(cls):
            fail(where, f"{cls!r} is not a class name")
        if family not in FAMILIES:
            fail(where, f"family {family!r} is not one of {', '.join(FAMILIES)}")
        if slot not in SLOTS:
            fail(where, f"slot {slot!r} is not one of {', '.join(sorted(SLOTS))}")
        for name, value in (("page", page), ("play", play)):
            if not value.isdigit():
                fail(where, f"{name} {value!r} is not a whole number")
        if end and not end.isdigit():
            fail(where, f"end {end!r} is not a whole number")
        yield cls, FAMILIES[family], int(page), slot, int(play), int(end) if end else 0


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    lines = ["// Written by audio/gen_narration_table.py from the book's narration list; do not edit."]
    if src.is_file():
        for cls, family, page, slot, play, end in rows(src):
            lines.append(f'{{"{cls}", {family}, {page}, "{slot}", {play}, {end}}},')
    else:
        print(f"gen_narration_table: {src} is missing; the table is empty", file=sys.stderr)
    text = "\n".join(lines) + "\n"
    out.parent.mkdir(parents=True, exist_ok=True)
    if not (out.is_file() and out.read_text(encoding="utf-8") == text):
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
