"""Lays out each page of the book into its content clip, and builds the book's timeline.

A page is read top to bottom: a coloured heading band, an optional picture, vowelled Arabic
lines in a framed box (each with its transliteration and meaning), the Urdu paragraphs, an optional table of contents and the further
paragraphs of a long page. The heights come from line counts as the runtime wraps them
(shaping), and every text box gets its height set, so the runtime's bounds, and with them the
scroller's overflow, are exactly the page's paper. A page must be as tall as its kind says: a scrolling page's content
is taller than the stage, every other page fits on it.
"""

from __future__ import annotations

import math
from dataclasses import dataclass

from . import geometry
from .errors import Collector, SourceError
from .menus import Menu
from .quran import page_lines, shown_lines
from .shaping import line_count
from .sources import Book, Chapter, Narration, Page, Sources, Style
from .symbols import Symbol

LINE_HEIGHT = {"nastaliq": 2.4, "amiri": 2.0, "naskh": 2.0, "latin": 1.4}  # times the size
MARGIN = 40
BOTTOM_BAR = 170    # the bookmark label (top at 1164) and the page controls lie over the stage's bottom
GAP = 28
# How a page that must fit the stage makes room for its recitation, tried in order: smaller text
# first, then a smaller picture (the page's drawing of what it teaches is kept while it can be),
# then without the picture, then with the transliterations and the meanings gathered into one
# paragraph each below the Arabic lines (which saves the part-filled last line of every one).
# Each entry: (scale of the recitation's text, the picture's height: None its own, 0 left out,
# gathered).
FIT_TRIES = ([(scale, picture, False) for picture in (None, 200, 140) for scale in (1.0, 0.94, 0.88, 0.82)]
             + [(scale, 0, False) for scale in (1.0, 0.94, 0.88, 0.82, 0.76, 0.7)]
             + [(scale, 0, True) for scale in (1.0, 0.94, 0.88, 0.82, 0.76, 0.7, 0.65, 0.6)])
ROMAN_SIZE = 22
MEANING_SIZE = 24


class Overflow(SourceError):
    """A page that must fit the stage runs past it."""


@dataclass
class ComposedBook:
    symbols: list[Symbol]                # content, texts, shapes, the book itself
    narration: dict[str, Symbol]         # class -> its clip, filled in once its audio is known
    heights: dict[int, float]            # page -> content height


def content_class(page: int, book: Book | None = None) -> str:
    """A menu page's content is the menu itself; every other page's is page_NNN."""
    if book is not None:
        for m in book.menus:
            if m.page == page:
                return m.cls
    return f"page_{page:03d}"


def text_symbol(cls: str, page: Page, text: str, *, font: str, size: float, color: str,
                align: str, width: float, direction: str = "rtl") -> tuple[Symbol, float]:
    lh = math.ceil(size * LINE_HEIGHT[font])
    lines = line_count(text, font, size, width, direction)
    height = lines * lh + math.ceil(size * 0.3)  # room for the ink below the last line
    body = {"font": font, "size": size, "color": color, "align": align, "direction": direction,
            "width": width, "height": height, "lineHeight": lh, "wrap": True, "input": False,
            "allowed": "", "text": text}
    return Symbol(cls, "text", body, page.file, "lines"), height


class PageBuilder:
    def __init__(self, page: Page, book: Book, chapter: Chapter, library: dict[str, Symbol], stage_h: int,
                 stage_w: int):
        self.page = page
        self.book = book
        self.style: Style = book.style
        self.chapter = chapter
        self.library = library
        self.stage_h = stage_h
        self.stage_w = stage_w
        self.cls = content_class(page.number, book)
        self.menu: Menu | None = next((m for m in book.menus if m.page == page.number), None)
        self.buttons: list[dict] = []  # a menu's chapter buttons, over the rows of its list
        self.symbols: list[Symbol] = []
        self.placements: list[dict] = []
        self.rects: list[dict] = []    # the page's background drawing, one shape under everything
        self.count = 0

    def add_text(self, tag: str, text: str, x: float, y: float, **kw) -> float:
        self.count += 1
        sym, h = text_symbol(f"{self.cls}_{tag}{self.count}", self.page, text, **kw)
        self.symbols.append(sym)
        self.placements.append({"symbol": sym.cls, "x": x, "y": y})
        return h

    def add_picture(self, y: float, width: float, height: float | None = None, tallest: float | None = None) -> float:
        """Places the page's picture centred at y, fitted to width (and to height, growing if it
        must), or shrunk to no taller than `tallest`; returns the height it takes."""
        name = self.page.picture
        if name not in self.library:
            raise SourceError(self.page.file, "picture", f"no symbol is called {name!r} (pictures are defined in "
                                                      "assets/library/*.toml)")
        box = geometry.bounds(self.library, name)
        if box is None:
            raise SourceError(self.page.file, "picture", f"{name!r} draws nothing")
        w, h = box[2] - box[0], box[3] - box[1]
        scale = min(1.0, width / w) if height is None else min(width / w, height / h)
        if tallest is not None:
            scale = min(scale, tallest / h)
        p = {"symbol": name, "x": round((self.stage_w - w * scale) / 2 - box[0] * scale, 2),
             "y": round(y - box[1] * scale, 2)}
        if scale != 1:
            p["scaleX"] = p["scaleY"] = round(scale, 4)
        self.placements.append(p)
        return h * scale

    def build(self) -> tuple[list[Symbol], float]:
        if self.page.layout == "title":
            height = self.title_page()
        else:
            height = self.fitted_text_page()
        bg = Symbol(f"{self.cls}_bg", "shape", {"rects": self.rects}, self.page.file, "kind")
        if self.menu:
            self.add_menu_buttons()
        clip_place = [dict(p) for p, _ in self.page.clip_place]
        content = Symbol(self.cls, "clip", {"frames": 1, "placements": [{"symbol": bg.cls}] + self.placements
                                            + clip_place}, self.page.file, "(page)")
        base = 1 + len(self.placements)
        for i, (_, where) in enumerate(self.page.clip_place):
            content.placement_fields[("placements", base + i)] = where
        return [content, bg] + self.symbols, height

    def fitted_text_page(self) -> float:
        """Lays the page out; a page that must fit the stage makes room for its recitation if it
        has to (FIT_TRIES), and is refused only if even the last try does not fit."""
        tries = FIT_TRIES if self.page.picture else [t for t in FIT_TRIES if t[1] == 0]
        if not self.page.arabic or self.page.kind == "scrolling":
            tries = [(1.0, None, False)]
        for n, (scale, picture, gathered) in enumerate(tries):
            self.symbols, self.placements, self.rects, self.count = [], [], [], 0
            try:
                return self.text_page(scale, picture, gathered)
            except Overflow:
                if n + 1 == len(tries):
                    raise
        raise AssertionError("unreachable")

    def recitation(self, y: float, scale: float, gathered: bool = False) -> float:
        """The Arabic lines in a framed box, each with its transliteration and its meaning below it
        (or, gathered, all transliterations and then all meanings after the last line); the verses
        are numbered inside their marks."""
        s, width = self.style, self.stage_w - 2 * MARGIN
        top = y
        y += 22
        texts = shown_lines(page_lines(self.page))
        groups = list(zip(texts, self.page.roman, self.page.meaning))
        if gathered:
            groups = [(arabic, None, None) for arabic in texts]
            groups.append((None, " ".join(self.page.roman), " ".join(self.page.meaning)))
        for k, (arabic, roman, meaning) in enumerate(groups):
            if k and (arabic is not None or not gathered):
                self.rects.append({"x": self.stage_w / 2 - 60, "y": y + 4 * scale, "width": 120, "height": 2,
                                   "fill": "#80" + s.accent[-6:]})
                y += 14 * scale
            if arabic is not None:
                y += self.add_text("arabic", arabic, MARGIN + 30, y, font="amiri",
                                   size=round(s.arabic_size * scale, 1), color=s.arabic_ink, align="center",
                                   width=width - 60)
            if roman is not None:
                y += self.add_text("roman", roman, MARGIN + 30, y, font="latin", size=round(ROMAN_SIZE * scale, 1),
                                   color="#FF5A4A2A", align="center", width=width - 60, direction="ltr")
                y += self.add_text("meaning", meaning, MARGIN + 30, y, font="nastaliq",
                                   size=round(MEANING_SIZE * scale, 1), color=s.ink, align="center",
                                   width=width - 60) + 6
        y += 18
        self.rects.append({"x": MARGIN - 10, "y": top, "width": width + 20, "height": y - top, "radius": 18,
                           "fill": "#FFF3E6C8", "stroke": s.accent, "strokeWidth": 3})
        return y

    def text_page(self, scale: float = 1.0, picture: float | None = None, gathered: bool = False) -> float:
        s, W = self.style, self.stage_w
        width = W - 2 * MARGIN
        heading_h = self.add_text("heading", self.page.heading, MARGIN, 24, font="nastaliq", size=s.heading_size,
                                  color=s.heading_ink, align="center", width=width)
        band = max(150, 24 + heading_h + 20)
        y = band + 24 + GAP
        if self.page.picture and picture != 0:
            y += self.add_picture(y, 520, tallest=picture) + GAP
        if self.page.arabic:
            y = self.recitation(y, scale, gathered) + GAP
        for line in self.page.lines:
            y += self.add_text("line", line, MARGIN, y, font="nastaliq", size=s.body_size, color=s.ink,
                               align="right", width=width) + 12
        if self.page.contents:
            y += 12
            for ch in self.chapters_listed():
                row_h = 92
                self.rects.append({"x": MARGIN, "y": y, "width": width, "height": row_h - 12, "radius": 16,
                                   "fill": "#FFFFFFFF", "stroke": ch.colour, "strokeWidth": 3})
                self.rects.append({"x": W - MARGIN - 14, "y": y + 14, "width": 8, "height": row_h - 40,
                                   "radius": 4, "fill": ch.colour})
                self.add_text("toc", ch.title, MARGIN + 130, y + 2, font="nastaliq", size=s.body_size,
                              color=s.ink, align="right", width=width - 160)
                self.add_text("tocpage", str(ch.page), MARGIN + 20, y + 22, font="latin", size=26,
                              color=ch.colour, align="left", width=100, direction="ltr")
                self.buttons.append({"chapter": ch, "x": MARGIN, "y": y, "width": width, "height": row_h - 12})
                y += row_h
        if self.page.more:
            y += 10
            self.rects.append({"x": W / 2 - 150, "y": y, "width": 300, "height": 4, "radius": 2, "fill": s.accent})
            y += 26
            for line in self.page.more:
                y += self.add_text("more", line, MARGIN, y, font="nastaliq", size=s.body_size, color=s.ink,
                                   align="right", width=width) + 12
        end = y + BOTTOM_BAR
        height = self.page_height(end, "lines")
        # Drawn first, under everything: the paper, the chapter's band and the ornament below it.
        self.rects[:0] = [
            {"x": 0, "y": 0, "width": W, "height": height, "fill": s.paper},
            {"x": 0, "y": 0, "width": W, "height": band, "fill": self.chapter.colour},
            {"x": 0, "y": band, "width": W, "height": 6, "fill": s.accent},
            {"x": 16, "y": band + 24, "width": 3, "height": height - band - 24 - BOTTOM_BAR + 40,
             "fill": "#60" + s.accent[-6:]},
            {"x": W - 19, "y": band + 24, "width": 3, "height": height - band - 24 - BOTTOM_BAR + 40,
             "fill": "#60" + s.accent[-6:]},
        ]
        if "ornament_band" in self.library:
            self.placements.insert(0, {"symbol": "ornament_band", "y": band + 6})
        return height

    def add_menu_buttons(self) -> None:
        """One button `btnN` per listed chapter over its row, in a clip named as the menu wants,
        placed above the texts so a touch anywhere on a row reaches its button."""
        menu = self.menu
        holder = f"{self.cls}_{menu.container}"
        placements = []
        for b in self.buttons:
            n = b["chapter"].number
            box = {"x": 0, "y": 0, "width": b["width"], "height": b["height"], "radius": 16}
            states = {
                "up": {**box, "stroke": b["chapter"].colour, "strokeWidth": 3},
                "down": {**box, "fill": "#30" + b["chapter"].colour[-6:], "stroke": b["chapter"].colour,
                         "strokeWidth": 4},
                "hit": {**box, "fill": "#FF000000"},
            }
            body = {}
            for state, rect in states.items():
                shape = Symbol(f"{holder}_btn{n}_{state}", "shape", {"rects": [rect]}, self.page.file, "contents")
                self.symbols.append(shape)
                body[state] = [{"symbol": shape.cls}]
            button = Symbol(f"{holder}_btn{n}", "button", body, self.page.file, "contents")
            self.symbols.append(button)
            placements.append({"name": f"btn{n}", "symbol": button.cls, "x": b["x"], "y": b["y"]})
        self.symbols.append(Symbol(holder, "clip", {"frames": 1, "placements": placements}, self.page.file,
                                   "contents"))
        self.placements.append({"name": menu.container, "symbol": holder})

    def title_page(self) -> float:
        s, W, H = self.style, self.stage_w, self.stage_h
        width = W - 2 * MARGIN
        y = 140
        if self.page.picture:
            y += self.add_picture(y, 420, 420) + 50
        self.rects.append({"x": MARGIN + 40, "y": y, "width": width - 80, "height": 4, "fill": s.accent})
        y += 30
        y += self.add_text("heading", self.page.heading, MARGIN, y, font="nastaliq", size=s.heading_size * 1.4,
                           color="#FFFFFF", align="center", width=width) + 20
        for line in self.page.lines:
            y += self.add_text("line", line, MARGIN + 20, y, font="nastaliq", size=s.body_size, color="#FFF4DC",
                               align="center", width=width - 40) + 10
        self.rects.append({"x": MARGIN + 40, "y": y + 10, "width": width - 80, "height": 4, "fill": s.accent})
        height = self.page_height(y + 14 + BOTTOM_BAR, "lines")
        self.rects[:0] = [
            {"x": 0, "y": 0, "width": W, "height": height, "fill": self.chapter.colour},
            {"x": 24, "y": 24, "width": W - 48, "height": height - 48 - BOTTOM_BAR + 24, "radius": 28,
             "fill": "#00000000", "stroke": s.accent, "strokeWidth": 4},
        ]
        return height

    def chapters_listed(self) -> list[Chapter]:
        first, last = self.page.contents
        numbers = {c.number: c for c in self.book.chapters}
        for n in (first, last):
            if n not in numbers:
                raise SourceError(self.page.file, "contents", f"there is no chapter {n} in book.toml")
        return [c for c in self.book.chapters if first <= c.number <= last]

    def page_height(self, end: float, field: str) -> float:
        end = math.ceil(end)
        if self.page.kind == "scrolling":
            if end <= self.stage_h:
                raise SourceError(self.page.file, "kind",
                                  f"a scrolling page's content must be taller than the stage ({self.stage_h}); "
                                  f"this one is {end} tall: add paragraphs to `more` or make it a still page")
            return end
        if end > self.stage_h:
            raise Overflow(self.page.file, field,
                              f"the content runs to {end}, past the stage's {self.stage_h}, on a {self.page.kind} "
                              "page: shorten the text or make it a scrolling page")
        return self.stage_h


def chapter_of(book: Book, page: int) -> Chapter:
    current = book.chapters[0]
    for c in book.chapters:
        if c.page <= page:
            current = c
    return current


def compose_book(src: Sources) -> ComposedBook:
    book = src.book
    library = {s.cls: s for s in src.symbols}
    errors = Collector()
    symbols: list[Symbol] = []
    heights: dict[int, float] = {}
    for page in book.pages:
        result = errors.run(lambda p=page: PageBuilder(p, book, chapter_of(book, p.number), library,
                                                        src.document.height, src.document.width).build())
        if result is not None:
            syms, h = result
            symbols.extend(syms)
            heights[page.number] = h
    errors.check()

    content = {s.cls: s for s in symbols}
    narration: dict[str, Symbol] = {}
    book_placements: list[dict] = []
    book_fields: dict = {}
    for page in book.pages:
        book_placements.append({"name": "clip", "symbol": content_class(page.number, book),
                                "first": page.number, "last": page.number})
    for row in book.narration:
        sym = Symbol(row.cls, "clip", {"frames": 1}, book.narration_file, f"line {row.row} ({row.cls})")
        narration[row.cls] = sym
        placement = {"name": "mcSound0", "symbol": row.cls}
        if row.slot == "mcSound0":
            placement.update(first=row.page, last=row.page)
            book_placements.append(placement)
        else:
            content[content_class(row.page, book)].body["placements"].append(placement)
    for page in book.pages:
        for placement, where in page.page_place:
            # reported against the page file it was written in, not book.toml
            book_fields[("placements", len(book_placements))] = (page.file, where)
            book_placements.append({**placement, "first": page.number, "last": page.number})
    for placement, where in book.place:
        book_fields[("placements", len(book_placements))] = (book.file, where)
        book_placements.append(dict(placement))
    count = len(book.pages)
    labels = {f"_{c.number}": c.page for c in book.chapters}
    book_sym = Symbol(book.cls, "clip", {"frames": count, "labels": labels, "stops": list(range(1, count + 1)),
                                         "placements": book_placements}, book.file, "class", book_fields)
    symbols.append(book_sym)
    return ComposedBook(symbols, narration, heights)


def speech_texts(book: Book, row: Narration, recited: frozenset[int] = frozenset()) -> tuple[str, list[str]]:
    """What a narration says: the page's heading in the lead-in, then the page in its order (the
    Arabic recited, the paragraphs), or `say` in place of the page. `recited`: the indexes of the
    page's `arabic` lines a segment clip on the page recites, which the narration leaves to it."""
    page = book.pages[row.page - 1]
    if page.say:
        body = [page.say]
    else:
        body = [line for i, line in enumerate(page.arabic) if i not in recited] + list(page.lines)
        if page.contents:
            first, last = page.contents
            body += [c.title + "۔" for c in book.chapters if first <= c.number <= last]
        body += page.more
    return page.heading, body
