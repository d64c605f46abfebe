#!/usr/bin/env python3
"""Writes the page headings' table (C++ string rows, one a page) from the book's page sources,
so the bookmark list names each marked page as the page itself does.

usage: gen_page_headings.py PAGES_DIR OUT_INC
"""
import json
import re
import sys
import tomllib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from gen_table import write_if_changed  # noqa: E402

PAGE_FILE = re.compile(r"^(\d{3})\.toml$")


def headings(pages: Path) -> list[str]:
    numbers = sorted(int(m.group(1)) for p in pages.iterdir() if (m := PAGE_FILE.match(p.name)))
    out = []
    for n in numbers:
        path = pages / f"{n:03d}.toml"
        try:
            with path.open("rb") as f:
                heading = tomllib.load(f).get("heading", "")
        except tomllib.TOMLDecodeError as e:
            sys.exit(f"{path}: {e}")
        if not isinstance(heading, str):
            sys.exit(f"{path}: heading must be a text")
        out.append(" ".join(heading.split()))
    return out


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pages, out = Path(sys.argv[1]), Path(sys.argv[2])
    lines = ["// Written by bookmarks/gen_page_headings.py from the book's page sources; do not edit."]
    # A JSON string is a valid C++ string literal for these texts: UTF-8, quotes and backslashes escaped.
    lines += [f"{json.dumps(h, ensure_ascii=False)},  // {n:03d}" for n, h in enumerate(headings(pages), start=1)]
    write_if_changed(out, lines)


if __name__ == "__main__":
    main()
