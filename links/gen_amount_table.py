#!/usr/bin/env python3
"""Writes the donation form's radio buttons (C++ rows) from their authored list.

usage: gen_amount_table.py AMOUNTS_CSV OUT_INC

Columns: button (rb1..rb6), label (shown), value (sent as the amount, such as "10 USD"),
selected (1 for the one chosen at the start, else 0).
"""
import json
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tools"))
from content import csv_columns  # noqa: E402
from gen_table import fail, read_rows, write_if_changed  # noqa: E402

HEADER = csv_columns.DONATION_AMOUNTS
BUTTON = re.compile(r"^rb[1-6]$")
VALUE = re.compile(r"^[0-9]+ USD$")


def rows(path: Path):
    seen, chosen = set(), 0
    for where, (button, label, value, selected) in read_rows(path, HEADER):
        if not BUTTON.match(button) or button in seen:
            fail(where, f"button {button!r} is not one of rb1..rb6, each once")
        if not label:
            fail(where, "the label is empty")
        if not VALUE.match(value):
            fail(where, f"value {value!r} is not a whole amount followed by ' USD'")
        if selected not in ("0", "1"):
            fail(where, f"selected {selected!r} is not 0 or 1")
        seen.add(button)
        chosen += selected == "1"
        yield button, label, value, selected == "1"
    if chosen > 1:
        fail(str(path), "more than one button starts selected")


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    lines = ["// Written by links/gen_amount_table.py from the donation amounts; do not edit."]
    for button, label, value, selected in rows(src):
        def q(s):
            return json.dumps(s, ensure_ascii=False)  # a C++ string literal for plain text
        lines.append(f"{{{q(button)}, {q(label)}, {q(value)}, {'true' if selected else 'false'}}},")
    write_if_changed(out, lines)


if __name__ == "__main__":
    main()
