#!/usr/bin/env python3
"""Writes the page kinds' table (C++ rows, one a page) from the book's page sources.

usage: gen_page_kinds.py PAGES_DIR OUT_INC

PAGES_DIR holds 001.toml, 002.toml, ... with no gaps; each page's `kind` is one of first, still,
scrolling, content-slot, last. The content compiler checks the pages in depth; this only refuses
what would make a wrong table.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from gen_table import fail, write_page_table  # noqa: E402

KINDS = {
    "first": "PageKind::First",
    "still": "PageKind::Still",
    "scrolling": "PageKind::Scrolling",
    "content-slot": "PageKind::ContentSlot",
    "last": "PageKind::Last",
}


def row(path: Path, page: dict) -> str:
    kind = page.get("kind")
    if kind not in KINDS:
        fail(str(path), f"kind {kind!r} is not one of {', '.join(KINDS)}")
    return KINDS[kind]


if __name__ == "__main__":
    write_page_table(sys.argv, __doc__, "book/gen_page_kinds.py", row)
