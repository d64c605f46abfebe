#!/usr/bin/env python3
"""Writes the page headings' table (C++ string rows, one a page) from the book's page sources,
so the bookmark list names each marked page as the page itself does.

usage: gen_page_headings.py PAGES_DIR OUT_INC
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from gen_table import fail, read_pages, write_if_changed  # noqa: E402


def headings(pages: Path) -> list[str]:
    out = []
    for path, page in read_pages(pages):
        heading = page.get("heading", "")
        if not isinstance(heading, str):
            fail(str(path), "heading must be a text")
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
