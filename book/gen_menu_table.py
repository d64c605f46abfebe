#!/usr/bin/env python3
"""Writes the chapter menus' table (C++ rows) from the book's menu list.

usage: gen_menu_table.py MENUS_CSV OUT_INC

The list's columns are class,page,container,answers,guard (docs/content.md). The content
compiler checks the list against the pages; this only refuses what would make a wrong table.
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from content import csv_columns  # noqa: E402
from gen_table import fail, read_rows, write_if_changed  # noqa: E402

HEADER = csv_columns.MENUS
ANSWERS = {"tap": "MenuAnswers::Tap", "touchEnd": "MenuAnswers::TouchEnd"}
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def rows(path: Path):
    for where, (cls, page, container, answers, guard) in read_rows(path, HEADER):
        for name, value in (("class", cls), ("container", container)):
            if not NAME.match(value):
                fail(where, f"{name} {value!r} is not a name")
        if answers not in ANSWERS:
            fail(where, f"answers {answers!r} is not one of {', '.join(ANSWERS)}")
        if not page.isdigit():
            fail(where, f"page {page!r} is not a whole number")
        if guard and not guard.isdigit():
            fail(where, f"guard {guard!r} is not a whole number")
        yield cls, int(page), container, ANSWERS[answers], int(guard) if guard else -1


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    lines = ["// Written by book/gen_menu_table.py from the book's menu list; do not edit."]
    for cls, page, container, answers, guard in rows(src):
        lines.append(f'{{"{cls}", {page}, "{container}", {answers}, {guard}}},')
    write_if_changed(out, lines)


if __name__ == "__main__":
    main()
