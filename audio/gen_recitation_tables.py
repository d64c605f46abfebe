#!/usr/bin/env python3
"""Writes the segment clips' and the title clips' tables (C++ rows) from the book's lists.

usage: gen_recitation_tables.py RECITATIONS_CSV TITLES_CSV SEGMENT_INC TITLE_INC

recitations.csv: class,page,slot,lines,ends. `lines` names the page's Arabic lines the clip
recites ("2-5", blank for all from the first; "@031 ..." for another page's, which this page does
not show); the table keeps the first of them, or 0 for another page's. `ends` lists fixed
segment-end frames, a "p" after a frame marking a plain end (it rests there whatever LOOPING
holds); blank: the ends follow the clip's audio and are read at run time from its line labels.
titles.csv: class,page,sound,start. `sound` is the title's linkage name; `start` the label of
mcSound1 that Play goes to, blank for "play from where it stands".
The content compiler checks both lists in depth; this only refuses what would make a wrong table.
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from content import csv_columns  # noqa: E402
from gen_table import fail, read_rows, write_if_changed  # noqa: E402

SEGMENT_HEADER = csv_columns.RECITATIONS
TITLE_HEADER = csv_columns.TITLES
SLOTS = {"mcSound1", "mcSound2"}
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
END = re.compile(r"^(\d+)(p?)$")
LINES = re.compile(r"^(?:@(\d+))?\s*(?:(\d+)(?:-(\d+))?)?$")


def rows(path: Path, header: list[str]):
    for where, values in read_rows(path, header):
        if not NAME.match(values[0]):
            fail(where, f"{values[0]!r} is not a class name")
        if not values[1].isdigit():
            fail(where, f"page {values[1]!r} is not a whole number")
        yield where, values


def segment_rows(path: Path) -> list[str]:
    out = []
    for where, (cls, page, slot, lines, ends) in rows(path, SEGMENT_HEADER):
        if slot not in SLOTS:
            fail(where, f"slot {slot!r} is not one of {', '.join(sorted(SLOTS))}")
        m = LINES.match(lines)
        if not m:
            fail(where, f"lines {lines!r} is not a range of lines")
        first = 0 if m.group(1) else int(m.group(2) or 1)
        items = []
        for word in ends.split():
            m = END.match(word)
            if not m:
                fail(where, f"end {word!r} is not a frame number (a plain end adds p)")
            items.append(f"{{{int(m.group(1))}, {'true' if m.group(2) else 'false'}}}")
        out.append(f'{{"{cls}", {int(page)}, "{slot}", {{{", ".join(items)}}}, {first}}},')
    return out


def title_rows(path: Path) -> list[str]:
    out = []
    for where, (cls, page, sound, start) in rows(path, TITLE_HEADER):
        if not NAME.match(sound):
            fail(where, f"sound {sound!r} is not a linkage name")
        if start and not NAME.match(start):
            fail(where, f"start {start!r} is not a label")
        out.append(f'{{"{cls}", {int(page)}, "{sound}", "{start}"}},')
    return out


def write(out: Path, lines: list[str]) -> None:
    write_if_changed(out, ["// Written by audio/gen_recitation_tables.py from the book's lists; do not edit."]
                     + lines)


def main() -> None:
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    segments, titles = Path(sys.argv[1]), Path(sys.argv[2])
    for src, make, out in ((segments, segment_rows, sys.argv[3]), (titles, title_rows, sys.argv[4])):
        write(Path(out), make(src))


if __name__ == "__main__":
    main()
