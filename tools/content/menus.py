"""The chapter menus: which contents pages become menus, and the buttons the compiler gives them.

assets/book/menus.csv has one row per menu page: the menu's class (which becomes the class of the
page's content clip, so the menu's parent is the book), the page, the instance name of the clip
that holds the chapter buttons, what a button answers (`tap`, or `touchEnd`: a touch that ends
on it) and the scroll guard (empty, or the largest scroll since the press that still counts as a
touch). The C++ build reads the same file for its table of menu classes (book/gen_menu_table.py).
"""

from __future__ import annotations

import csv
import io
from dataclasses import dataclass
from pathlib import Path

from . import csv_columns
from .errors import Collector, SourceError
from .fields import NAME

MENU_HEADER = csv_columns.MENUS
ANSWERS = ("tap", "touchEnd")


@dataclass
class Menu:
    cls: str
    page: int
    container: str
    answers: str
    guard: int | None
    row: int


def read_menus(path: Path, shown: str, pages: list, chapters: list) -> list[Menu]:
    """No file means no menus: the contents pages stay plain lists."""
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        return []
    rows = list(csv.reader(io.StringIO(text)))
    if not rows or [c.strip() for c in rows[0]] != MENU_HEADER:
        raise SourceError(shown, "header", f"the first line must be exactly {','.join(MENU_HEADER)}")
    by_number = {p.number: p for p in pages}
    out: list[Menu] = []
    seen_cls: dict[str, int] = {}
    seen_page: dict[int, str] = {}
    errors = Collector()
    for line, row in enumerate(rows[1:], start=2):
        if not any(c.strip() for c in row):
            continue
        menu = errors.run(read_menu_row, shown, line, row, by_number, seen_cls, seen_page)
        if menu is not None:
            out.append(menu)
    errors.check()
    return out


def read_menu_row(file, line, row, pages, seen_cls, seen_page) -> Menu:
    if len(row) != len(MENU_HEADER):
        raise SourceError(file, f"line {line}", f"has {len(row)} columns, the header has {len(MENU_HEADER)}")
    cls, page_s, container, answers, guard_s = (c.strip() for c in row)
    label = f"line {line} ({cls})" if cls else f"line {line}"

    def err(col, message):
        return SourceError(file, f"{label}.{col}", message)

    if not NAME.match(cls):
        raise err("class", f"{cls!r} is not a valid class name")
    if cls in seen_cls:
        raise err("class", f"is already on line {seen_cls[cls]}")
    if not page_s.isdigit() or int(page_s) not in pages:
        raise err("page", f"{page_s!r} is not a page of the book")
    page = int(page_s)
    if page in seen_page:
        raise err("page", f"page {page} is already the menu {seen_page[page]}")
    if not pages[page].contents:
        raise err("page", f"page {page} lists no chapters (`contents`), so it has nothing to make buttons of")
    if not NAME.match(container) or container in ("clip", "mcSound0"):
        raise err("container", f"{container!r} is not a usable instance name")
    if answers not in ANSWERS:
        raise err("answers", f"{answers!r} is not one of {', '.join(ANSWERS)}")
    guard = None
    if guard_s:
        if not guard_s.isdigit():
            raise err("guard", f"{guard_s!r} is not a whole number of units")
        guard = int(guard_s)
    seen_cls[cls] = line
    seen_page[page] = cls
    return Menu(cls, page, container, answers, guard, line)
