"""Lays out each page of the book into its content clip, and builds the book's timeline.

A page is read top to bottom: a coloured heading band, an optional picture, vowelled Arabic
lines in a framed box (each with its transliteration and meaning), the Urdu paragraphs, an
optional table of contents and the further paragraphs of a long page. The heights come from
line counts as the runtime wraps them (shaping), and every text box gets its height set, so the
runtime's bounds, and with them the scroller's overflow, are exactly the page's paper.

The heading band is the page's header `mcHead`, placed on the book's frame so it stays while the
page scrolls; the controls have their own band `mcBand` at the stage's foot (from the style's
`band_top`). The text reads in the viewport between the two: a page must be as tall as its kind
says, a scrolling page's text running past the band's top, every other page's ending above it.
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
END_MARGIN = 24     # paper below a page's last line, above the controls' band
GAP = 28
# How a page that is not a scrolling page makes room for its text: its picture smaller (the page's drawing of what
# it teaches is kept while it can be), then left out. Text is never made smaller: a page that
# does not fit even so must scroll. Each entry: the picture's height, None its own, 0 left out.
FIT_TRIES = (None, 200, 140, 0)
BAND = "page_controls_band"   # the controls' band, a shape the book places as mcBand
CUE = "page_more_cue"         # shown by the book on its band while the page goes on below
CUE_WIDTH = 68
SCROLL_WHEN_LONG = ("first", "last", "content-slot")
TITLE_PICTURES = (420, 340, 260, 180, 0)   # a title page's picture, tried in turn until the page fits


class Overflow(SourceError):
    """A page that must fit the stage runs past it."""


@dataclass
class ComposedBook:
    symbols: list[Symbol]                # content, texts, shapes, the book itself
    narration: dict[str, Symbol]         # class -> its clip, filled in once its audio is known
    heights: dict[int, float]            # page -> content height
    page_texts: frozenset[str] = frozenset()   # the classes of the pages' own texts


def head_class(content: str) -> str:
    return f"{content}_head"


def content_class(page: int, book: Book | None = None) -> str:
    """A menu page's content is the menu itself; every other page's is page_NNN."""
    if book is not None:
        for m in book.menus:
            if m.page == page:
                return m.cls
    return f"page_{page:03d}"


def text_symbol(cls: str, page: Page, text: str, *, font: str, size: float, color: str,
                align: str, width: float, direction: str = "rtl", field: str = "lines") -> tuple[Symbol, float]:
    lh = math.ceil(size * LINE_HEIGHT[font])
    lines = line_count(text, font, size, width, direction)
    height = lines * lh + math.ceil(size * 0.3)  # room for the ink below the last line
    body = {"font": font, "size": size, "color": color, "align": align, "direction": direction,
            "width": width, "height": height, "lineHeight": lh, "wrap": True, "input": False,
            "allowed": "", "text": text}
    return Symbol(cls, "text", body, page.file, field), height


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
        self.head: list[Symbol] = []   # the header's symbols: its clip first
        self.count = 0

    def reset(self) -> None:
        """Forgets a layout tried and given up."""
        self.symbols, self.placements, self.rects, self.head, self.buttons, self.count = [], [], [], [], [], 0

    def add_text(self, tag: str, text: str, x: float, y: float, field: str = "lines", **kw) -> float:
        self.count += 1
        sym, h = text_symbol(f"{self.cls}_{tag}{self.count}", self.page, text, field=field, **kw)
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
            height = self.fitted_title_page()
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
        return [content, bg] + self.symbols + self.head, height

    def fitted_text_page(self) -> float:
        """Lays the page out; a page that is not a scrolling page makes room for its text by a
        smaller picture if it has to (FIT_TRIES); a still page is refused if even without the
        picture it does not fit."""
        tries = FIT_TRIES if self.page.picture and self.page.kind != "scrolling" else (None,)
        may_scroll = self.page.kind in SCROLL_WHEN_LONG
        for n, picture in enumerate(tries):
            self.reset()
            try:
                return self.text_page(picture, fit=True)
            except Overflow:
                if n + 1 == len(tries) and not may_scroll:
                    raise
        # A page that may scroll and fits in no way keeps its picture whole and scrolls.
        self.reset()
        return self.text_page(None, fit=False)

    def recitation(self, y: float) -> float:
        """The Arabic lines in a framed box, each with its transliteration and its meaning below
        it; the verses are numbered inside their marks."""
        s, width = self.style, self.stage_w - 2 * MARGIN
        top = y
        y += 22
        texts = shown_lines(page_lines(self.page))
        for k, (arabic, roman, meaning) in enumerate(zip(texts, self.page.roman, self.page.meaning)):
            if k:
                self.rects.append({"x": self.stage_w / 2 - 60, "y": y + 4, "width": 120, "height": 2,
                                   "fill": "#80" + s.accent[-6:]})
                y += 14
            y += self.add_text("arabic", arabic, MARGIN + 30, y, field="arabic", font="amiri", size=s.arabic_size,
                               color=s.arabic_ink, align="center", width=width - 60)
            y += self.add_text("roman", roman, MARGIN + 30, y, field="roman", font="latin", size=s.roman_size,
                               color="#FF5A4A2A", align="center", width=width - 60, direction="ltr")
            y += self.add_text("meaning", meaning, MARGIN + 30, y, field="meaning", font="nastaliq",
                               size=s.meaning_size, color=s.ink, align="center", width=width - 60) + 6
        y += 18
        self.rects.append({"x": MARGIN - 10, "y": top, "width": width + 20, "height": y - top, "radius": 18,
                           "fill": "#FFF3E6C8", "stroke": s.accent, "strokeWidth": 3})
        return y

    def header(self) -> float:
        """The heading band: the page's header clip, which the book places as `mcHead` over the
        content so it stays while the text scrolls. Returns where the text may begin."""
        s, W = self.style, self.stage_w
        heading, heading_h = text_symbol(f"{self.cls}_heading0", self.page, self.page.heading, font="nastaliq",
                                         size=s.heading_size, color=s.heading_ink, align="center",
                                         width=W - 2 * MARGIN, field="heading")
        band = max(150, 24 + heading_h + 20)
        bg = Symbol(f"{self.cls}_headbg", "shape", {"rects": [
            {"x": 0, "y": 0, "width": W, "height": band, "fill": self.chapter.colour},
            {"x": 0, "y": band, "width": W, "height": 6, "fill": s.accent},
            # under the ornament's open work, so no text scrolled up shows through it
            {"x": 0, "y": band + 6, "width": W, "height": 18, "fill": s.paper}]}, self.page.file, "heading")
        placements = [{"symbol": bg.cls}]
        if "ornament_band" in self.library:
            placements.append({"symbol": "ornament_band", "y": band + 6})
        placements.append({"symbol": heading.cls, "x": MARGIN, "y": 24})
        head = Symbol(head_class(self.cls), "clip", {"frames": 1, "placements": placements}, self.page.file,
                      "heading")
        self.head = [head, bg, heading]
        return band + 24

    def text_page(self, picture: float | None = None, fit: bool = False) -> float:
        s, W = self.style, self.stage_w
        width = W - 2 * MARGIN
        top = self.header()
        y = top + GAP
        if self.page.picture and picture != 0:
            y += self.add_picture(y, 520, tallest=picture) + GAP
        if self.page.arabic:
            y = self.recitation(y) + GAP
        for line in self.page.lines:
            y += self.add_text("line", line, MARGIN, y, font="nastaliq", size=s.body_size, color=s.ink,
                               align="right", width=width) + 12
        if self.page.contents:
            y += 12
            for ch in self.chapters_listed():
                self.count += 1
                title, title_h = text_symbol(f"{self.cls}_toc{self.count}", self.page, ch.title, font="nastaliq",
                                             size=s.body_size, color=s.ink, align="right", width=width - 160,
                                             field="contents")
                row_h = max(92, title_h + 24)
                self.rects.append({"x": MARGIN, "y": y, "width": width, "height": row_h - 12, "radius": 16,
                                   "fill": "#FFFFFFFF", "stroke": ch.colour, "strokeWidth": 3})
                self.rects.append({"x": W - MARGIN - 14, "y": y + 14, "width": 8, "height": row_h - 40,
                                   "radius": 4, "fill": ch.colour})
                self.symbols.append(title)
                self.placements.append({"symbol": title.cls, "x": MARGIN + 130, "y": y + 2})
                self.add_text("tocpage", str(ch.page), MARGIN + 20, y + (row_h - 12) / 2 - 22, field="contents",
                              font="latin", size=30, color=ch.colour, align="left", width=100, direction="ltr")
                self.buttons.append({"chapter": ch, "x": MARGIN, "y": y, "width": width, "height": row_h - 12})
                y += row_h
        if self.page.more:
            y += 10
            self.rects.append({"x": W / 2 - 150, "y": y, "width": 300, "height": 4, "radius": 2, "fill": s.accent})
            y += 26
            for line in self.page.more:
                y += self.add_text("more", line, MARGIN, y, field="more", font="nastaliq", size=s.body_size,
                                   color=s.ink, align="right", width=width) + 12
        height = self.page_height(y + END_MARGIN, "lines", fit)
        # Drawn first, under everything: the paper and its side rules.
        rule = height - top
        self.rects[:0] = [
            {"x": 0, "y": 0, "width": W, "height": height, "fill": s.paper},
            {"x": 16, "y": top, "width": 3, "height": rule, "fill": "#60" + s.accent[-6:]},
            {"x": W - 19, "y": top, "width": 3, "height": rule, "fill": "#60" + s.accent[-6:]},
        ]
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

    def fitted_title_page(self) -> float:
        """A title page fits the stage: its picture as large as leaves room for its words."""
        sizes = TITLE_PICTURES if self.page.picture else (0,)
        for n, picture in enumerate(sizes):
            self.reset()
            try:
                return self.title_page(picture)
            except Overflow:
                if n + 1 == len(sizes):
                    raise
        raise AssertionError("unreachable")

    def title_page(self, picture: float) -> float:
        s, W = self.style, self.stage_w
        width = W - 2 * MARGIN
        y = 140
        if self.page.picture and picture:
            y += self.add_picture(y, picture, picture) + 50
        self.rects.append({"x": MARGIN + 40, "y": y, "width": width - 80, "height": 4, "fill": s.accent})
        y += 30
        y += self.add_text("heading", self.page.heading, MARGIN, y, field="heading", font="nastaliq",
                           size=s.heading_size * 1.4, color="#FFFFFF", align="center", width=width) + 20
        for line in self.page.lines:
            y += self.add_text("line", line, MARGIN + 20, y, font="nastaliq", size=s.body_size, color="#FFF4DC",
                               align="center", width=width - 40) + 10
        self.rects.append({"x": MARGIN + 40, "y": y + 10, "width": width - 80, "height": 4, "fill": s.accent})
        height = self.page_height(y + 14 + END_MARGIN, "lines")
        frame_end = max(height - END_MARGIN, s.band_top - 16)
        self.rects[:0] = [
            {"x": 0, "y": 0, "width": W, "height": height, "fill": self.chapter.colour},
            {"x": 24, "y": 24, "width": W - 48, "height": frame_end - 24, "radius": 28,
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

    def page_height(self, end: float, field: str, fit: bool = False) -> float:
        """A scrolling page is as tall as its text, which must run past the controls' band; a
        still page ends where the band begins, its text above it (so it has nothing to scroll).
        The first, last and content-slot pages keep their kinds for what entering them does, and
        scroll when their text is long (`fit`: not yet, a smaller picture is still to be tried)."""
        end = math.ceil(end)
        view = self.style.band_top
        if self.page.kind == "scrolling":
            if end <= view:
                raise SourceError(self.page.file, "kind",
                                  f"a scrolling page's text must run past the controls' band (from {view}); "
                                  f"this one ends at {end}: add paragraphs to `more` or make it a still page")
            return end
        if end > view and self.page.kind in SCROLL_WHEN_LONG and not fit:
            return end
        if end > view:
            raise Overflow(self.page.file, field,
                           f"the text runs to {end}, past the controls' band (from {view}), on a {self.page.kind} "
                           "page: shorten the text or make it a scrolling page")
        return view


def band_symbols(style: Style, width: int, height: int, file: str) -> list[Symbol]:
    """The controls' band across the stage's foot, over any text scrolled below the viewport,
    and the cue on its top edge that the page goes on below (the book shows it)."""
    band = Symbol(BAND, "shape", {"rects": [
        {"x": 0, "y": 0, "width": width, "height": height - style.band_top, "fill": style.paper},
        {"x": 0, "y": 0, "width": width, "height": 3, "fill": style.accent}]}, file, "style.band_top")
    cue = Symbol(CUE, "shape", {"rects": [
        {"x": 0, "y": 0, "width": CUE_WIDTH, "height": 36, "radius": 18, "fill": style.accent},
        # a chevron pointing down, in steps
        {"x": 22, "y": 10, "width": 8, "height": 6, "fill": style.paper},
        {"x": 26, "y": 15, "width": 8, "height": 6, "fill": style.paper},
        {"x": 30, "y": 20, "width": 8, "height": 6, "fill": style.paper},
        {"x": 34, "y": 15, "width": 8, "height": 6, "fill": style.paper},
        {"x": 38, "y": 10, "width": 8, "height": 6, "fill": style.paper}]}, file, "style.band_top")
    return [band, cue]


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
    # The page's content lowest, its header over it, then the controls' band and its cue that
    # more follows; everything else the book holds after them, above.
    for page in book.pages:
        book_placements.append({"name": "clip", "symbol": content_class(page.number, book),
                                "first": page.number, "last": page.number, "depth": 1})
    for page in book.pages:
        head = head_class(content_class(page.number, book))
        if head in content:
            book_placements.append({"name": "mcHead", "symbol": head, "first": page.number, "last": page.number,
                                    "depth": 2})
    symbols.extend(band_symbols(book.style, src.document.width, src.document.height, book.file))
    every = {"first": 1, "last": len(book.pages)}
    book_placements.append({"name": "mcBand", "symbol": BAND, "y": book.style.band_top, "depth": 3, **every})
    book_placements.append({"name": "mcMore", "symbol": CUE, "x": (src.document.width - CUE_WIDTH) / 2,
                            "y": book.style.band_top + 8, "depth": 4, "visible": False, **every})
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
    page_texts = frozenset(s.cls for s in symbols if s.kind == "text")
    return ComposedBook(symbols, narration, heights, page_texts)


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
