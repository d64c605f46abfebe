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
from gen_table import fail, read_pages, write_if_changed  # noqa: E402

KINDS = {
    "first": "PageKind::First",
    "still": "PageKind::Still",
    "scrolling": "PageKind::Scrolling",
    "content-slot": "PageKind::ContentSlot",
    "last": "PageKind::Last",
}


def kinds(pages: Path) -> list[str]:
    out = []
    for path, page in read_pages(pages):
        kind = page.get("kind")
        if kind not in KINDS:
            fail(str(path), f"kind {kind!r} is not one of {', '.join(KINDS)}")
        out.append(kind)
    return out


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pages, out = Path(sys.argv[1]), Path(sys.argv[2])
    lines = ["// Written by book/gen_page_kinds.py from the book's page sources; do not edit."]
    lines += [f"{KINDS[k]},  // {n:03d}" for n, k in enumerate(kinds(pages), start=1)]
    write_if_changed(out, lines)


if __name__ == "__main__":
    main()
