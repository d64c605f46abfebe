#!/usr/bin/env python3
"""Writes the narration clips' table (C++ rows) from the book's narration list.

usage: gen_narration_table.py NARRATION_CSV OUT_INC

The list's columns are class,family,page,slot,play,end; a blank end means the end frame follows
the clip's audio and is found at run time from its "s" label. The content compiler checks the
list in depth; this only refuses what would make a wrong table.
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from content import csv_columns  # noqa: E402
from gen_table import fail, read_rows, write_if_changed  # noqa: E402

HEADER = csv_columns.NARRATION
FAMILIES = {"narration": "NarrationFamily::Narration", "list": "NarrationFamily::List"}
SLOTS = {"mcSound0", "clip.mcSound0"}
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def rows(path: Path):
    for where, (cls, family, page, slot, play, end) in read_rows(path, HEADER):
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
    for cls, family, page, slot, play, end in rows(src):
        lines.append(f'{{"{cls}", {family}, {page}, "{slot}", {play}, {end}}},')
    write_if_changed(out, lines)


if __name__ == "__main__":
    main()
