#!/usr/bin/env python3
"""Writes the page headings' table (C++ string rows, one a page) from the book's page sources,
so the bookmark list names each marked page as the page itself does.

usage: gen_page_headings.py PAGES_DIR OUT_INC
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from gen_table import fail, write_page_table  # noqa: E402


def row(path: Path, page: dict) -> str:
    heading = page.get("heading", "")
    if not isinstance(heading, str):
        fail(str(path), "heading must be a text")
    # A JSON string is a valid C++ string literal for these texts: UTF-8, quotes and backslashes
    # escaped. Runs of white space fold to one space.
    return json.dumps(" ".join(heading.split()), ensure_ascii=False)


if __name__ == "__main__":
    write_page_table(sys.argv, __doc__, "bookmarks/gen_page_headings.py", row)
