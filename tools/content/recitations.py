"""The recitation side of the book: segment clips (one segment per line of a page's `arabic`),
line-button pages, title clips and the chained narration, read from book/recitations.csv,
book/titles.csv and the pages' recitation fields, and placed into the composed book.

The audio is made later (recitation_audio.py); until then segment clips are one frame long.
"""

from __future__ import annotations

import csv
import io
import re
from dataclasses import dataclass, field

from . import csv_columns
from .errors import Collector, SourceError
from .fields import NAME
from .sources import Page, Sources
from .symbols import Symbol

SEGMENT_HEADER = csv_columns.RECITATIONS
TITLE_HEADER = csv_columns.TITLES
SLOTS = ("mcSound1", "mcSound2")
LINES = re.compile(r"^(?:@(\d+))?\s*(?:(\d+)(?:-(\d+))?)?$")
END = re.compile(r"^(\d+)(p?)$")

# The chained narration: waits at frame 60, hands over to mcSound2 at 14840 (audio/mc_audio_namaz_547.h).
CHAINED_CLASS = "mcAudioNamaz_547"
CHAINED_WAIT = 60
CHAINED_END = 14840
CHAINED_START_LABEL = "start"
PLAYER_CLASS = "mcPlayer_153"
TITLE_BUTTON = "TitlePlayButton"
# Where controls sit on the stage: above the page controls, clear of the heading band.
PLAYER_AT = (24, 1030)  # its buttons, hit 100 high, end above the bookmark row's hit areas
TITLE_PLAY_AT = (24, 1050)   # where the player would be: a title page's clip has none


@dataclass
class Segment:
    cls: str
    page: int                 # 0: not placed yet
    slot: str
    source: int               # the page whose `arabic` holds its lines
    first: int                # 1-based, inclusive
    texts: list[str]
    ends: list[tuple[int, bool]] | None   # fixed (frame, plain) or None: the audio decides
    where: str                # "line N (class)" in recitations.csv
    player: bool = False      # carries the in-clip player: nothing else on its page starts it
    symbol: Symbol | None = None


@dataclass
class Title:
    cls: str
    page: int
    sound: str
    start: str
    where: str


@dataclass
class Chained:
    page: int
    pages: tuple[int, int]    # whose text it narrates
    symbol: Symbol | None = None


@dataclass
class Recitations:
    segments: list[Segment]
    titles: list[Title]
    chained: list[Chained]
    file: str
    titles_file: str
    line_pages: dict[int, str] = field(default_factory=dict)   # page -> its line-button class


def _csv(src: Sources, name: str, header: list[str]) -> tuple[str, list[tuple[int, list[str]]]]:
    path = src.assets / "book" / name
    shown = f"{src.assets.name}/book/{name}"
    if not path.is_file():
        return shown, []
    rows = list(csv.reader(io.StringIO(path.read_text(encoding="utf-8"))))
    if not rows or [c.strip() for c in rows[0]] != header:
        raise SourceError(shown, "header", f"the first line must be exactly {','.join(header)}")
    out = []
    for line, row in enumerate(rows[1:], start=2):
        if not any(c.strip() for c in row):
            continue
        if len(row) != len(header):
            raise SourceError(shown, f"line {line}", f"has {len(row)} columns, the header has {len(header)}")
        out.append((line, [c.strip() for c in row]))
    return shown, out


def _page(src: Sources, file: str, field: str, text: str, *, allow_none: bool = False) -> int:
    count = len(src.book.pages)
    if not text.isdigit() or (int(text) == 0 and not allow_none) or int(text) > count:
        raise SourceError(file, field, f"{text!r} is not a page of the book (1..{count}"
                                       f"{', or 0 for not placed yet' if allow_none else ''})")
    return int(text)


def _segment(src: Sources, file: str, line: int, row: list[str]) -> Segment:
    cls, page_s, slot, lines_s, ends_s = row
    where = f"line {line} ({cls})" if cls else f"line {line}"
    if not NAME.match(cls):
        raise SourceError(file, f"{where}.class", f"{cls!r} is not a valid class name")
    page = _page(src, file, f"{where}.page", page_s, allow_none=True)
    if slot not in SLOTS:
        raise SourceError(file, f"{where}.slot", f"{slot!r} is not one of {', '.join(SLOTS)}")
    ends = None
    if ends_s:
        ends = []
        for word in ends_s.split():
            m = END.match(word)
            if not m:
                raise SourceError(file, f"{where}.ends", f"{word!r} is not a frame (a plain end adds p: 42p)")
            frame = int(m.group(1))
            if frame <= (ends[-1][0] if ends else 1):
                raise SourceError(file, f"{where}.ends", f"{frame} must come after frame "
                                                          f"{ends[-1][0] if ends else 1}")
            ends.append((frame, bool(m.group(2))))
    m = LINES.match(lines_s)
    if not m:
        raise SourceError(file, f"{where}.lines", f"{lines_s!r} is not a range of lines (2-5, @031 or @031 2-5)")
    if page == 0:
        return Segment(cls, 0, slot, 0, 1, [], ends, where)
    source = _page(src, file, f"{where}.lines", m.group(1)) if m.group(1) else page
    arabic = src.book.pages[source - 1].arabic
    first = int(m.group(2)) if m.group(2) else 1
    last = int(m.group(3)) if m.group(3) else (first if m.group(2) else len(arabic))
    pfile = src.book.pages[source - 1].file
    if not arabic:
        raise SourceError(pfile, "arabic", f"{cls} ({file} {where}) takes its lines from here, and there are none")
    if not 1 <= first <= last <= len(arabic):
        raise SourceError(file, f"{where}.lines", f"lines {first}-{last} are not among {pfile}'s "
                                                  f"{len(arabic)} arabic lines")
    texts = arabic[first - 1:last]
    if ends is not None and len(ends) != len(texts):
        raise SourceError(pfile, "arabic", f"{cls} has {len(ends)} fixed segment ends ({file} {where}), so it "
                                           f"needs {len(ends)} lines here; it gets {len(texts)} (lines {first}-"
                                           f"{last}): split the text at its pauses, one line a segment")
    return Segment(cls, page, slot, source, first, texts, ends, where)


def _title(src: Sources, file: str, line: int, row: list[str]) -> Title:
    cls, page_s, sound, start = row
    where = f"line {line} ({cls})" if cls else f"line {line}"
    if not NAME.match(cls):
        raise SourceError(file, f"{where}.class", f"{cls!r} is not a valid class name")
    page = _page(src, file, f"{where}.page", page_s)
    if not NAME.match(sound):
        raise SourceError(file, f"{where}.sound", f"{sound!r} is not a linkage name")
    if start and start != CHAINED_START_LABEL:
        raise SourceError(file, f"{where}.start", f"mcSound1 carries only the label {CHAINED_START_LABEL!r}")
    if start and "chained_pages" not in src.book.pages[page - 1].recitation:
        raise SourceError(file, f"{where}.start", f"page {page}'s mcSound1 has no label {start!r}: only the "
                                                  "chained narration (chained_pages) carries it")
    return Title(cls, page, sound, start, where)


def _page_fields(page: Page) -> tuple[str | None, tuple[int, int] | None]:
    content, chained = None, None
    if "content_class" in page.recitation:
        value, where = page.recitation["content_class"]
        if not isinstance(value, str) or not NAME.match(value):
            raise SourceError(page.file, where, "must be a class name")
        content = value
    if "chained_pages" in page.recitation:
        value, where = page.recitation["chained_pages"]
        if (not isinstance(value, list) or len(value) != 2 or not all(isinstance(v, int) for v in value)
                or not 1 <= value[0] <= value[1]):
            raise SourceError(page.file, where, "must be [first page, last page]")
        chained = (value[0], value[1])
    return content, chained


def load(src: Sources) -> Recitations:
    """Every refusal of the lists and the pages' fields at once, as SourceErrors."""
    errors = Collector()
    rec = errors.run(_load, src)
    errors.check()
    return rec


def _load(src: Sources) -> Recitations:
    errors = Collector()
    file, rows = _csv(src, "recitations.csv", SEGMENT_HEADER)
    titles_file, title_rows = _csv(src, "titles.csv", TITLE_HEADER)
    segments = [s for s in (errors.run(_segment, src, file, line, row) for line, row in rows) if s]
    titles = [t for t in (errors.run(_title, src, titles_file, line, row) for line, row in title_rows) if t]
    rec = Recitations(segments, titles, [], file, titles_file)
    for page in src.book.pages:
        found = errors.run(_page_fields, page)
        if not found:
            continue
        content, chained = found
        if content:
            rec.line_pages[page.number] = content
        if chained:
            if chained[1] > len(src.book.pages):
                errors.errors.append(SourceError(page.file, "chained_pages", f"page {chained[1]} is not in the book"))
            rec.chained.append(Chained(page.number, chained))
    errors.check()
    _cross_check(rec, src)
    return rec


def _cross_check(rec: Recitations, src: Sources) -> None:
    errors = Collector()
    seen: dict[str, str] = {}
    slots: dict[tuple[int, str], str] = {(c.page, "mcSound1"): CHAINED_CLASS for c in rec.chained}
    for s in rec.segments:
        if s.cls in seen:
            errors.errors.append(SourceError(rec.file, f"{s.where}.class", f"is already {seen[s.cls]}"))
        seen[s.cls] = s.where
        if s.page and (s.page, s.slot) in slots:
            errors.errors.append(SourceError(rec.file, f"{s.where}.slot",
                                             f"page {s.page}'s {s.slot} already holds {slots[(s.page, s.slot)]}"))
        slots[(s.page, s.slot)] = s.cls
    title_pages: dict[int, str] = {}
    for t in rec.titles:
        if t.page in title_pages:
            errors.errors.append(SourceError(rec.titles_file, f"{t.where}.page",
                                             f"page {t.page} already holds {title_pages[t.page]}"))
        title_pages[t.page] = t.cls
    for page, cls in rec.line_pages.items():
        pfile = src.book.pages[page - 1].file
        if (page, "mcSound1") not in slots:
            errors.errors.append(SourceError(pfile, "content_class", f"{cls}'s buttons play mcSound1, and "
                                                                      f"{rec.file} puts none on page {page}"))
        for s in rec.segments:
            if s.page == page and s.source != page:
                errors.errors.append(SourceError(rec.file, f"{s.where}.lines", "a line-button page's buttons lie "
                                                                              "over its own lines: leave @ out"))
    for s in rec.segments:
        started = (s.page in rec.line_pages or (s.slot == "mcSound1" and s.page in title_pages)
                   or (s.slot == "mcSound2" and any(c.page == s.page for c in rec.chained)))
        s.player = bool(s.page) and not started
    errors.check()


# -- placing them in the composed book -----------------------------------------------------------

def _line_boxes(content: Symbol, symbols: dict[str, Symbol]) -> list[tuple[float, float, float, float]]:
    """Where the page's arabic lines stand in its content, in order: x, y, width, height (layout.py
    names their texts CONTENT_arabicN)."""
    out = []
    for p in content.placements():
        if p["symbol"].startswith(content.cls + "_arabic"):
            body = symbols[p["symbol"]].body
            out.append((p.get("x", 0), p.get("y", 0), body["width"], body["height"]))
    return out


def _buttons(prefix: str, boxes, file: str) -> list[Symbol]:
    """A row of line buttons over the boxes, btn1..btnN, in a container clip `prefix`."""
    syms, placements = [], []
    for n, (x, y, w, h) in enumerate(boxes, start=1):
        # A dot where the (right-to-left) line begins says it can be tapped; the whole line is the hit area.
        box = Symbol(f"{prefix}_box{n}", "shape", {"rects": [
            {"x": 0, "y": 0, "width": w, "height": h, "fill": "#00000000"},
            {"x": w + 8, "y": h / 2 - 7, "width": 14, "height": 14, "radius": 7, "fill": "#B0D4A537"}]},
            file, "arabic")
        lit = Symbol(f"{prefix}_lit{n}", "shape", {"rects": [{"x": 0, "y": 0, "width": w, "height": h,
                                                              "radius": 10, "fill": "#38D4A537"}]}, file, "arabic")
        button = Symbol(f"{prefix}_btn{n}", "button", {"up": [{"symbol": box.cls}], "down": [{"symbol": lit.cls}],
                                                        "hit": [{"symbol": box.cls}]}, file, "arabic")
        syms += [box, lit, button]
        placements.append({"name": f"btn{n}", "symbol": button.cls, "x": x, "y": y})
    return [Symbol(prefix, "clip", {"frames": 1, "placements": placements}, file, "arabic")] + syms


def compose(rec: Recitations, src: Sources, symbols: list[Symbol], book: Symbol) -> None:
    """Adds the recitation symbols to `symbols` and places them in `book`."""
    by_cls = {s.cls: s for s in symbols}
    placements = book.body["placements"]

    def place(page: int, name: str, cls: str) -> None:
        placements.append({"name": name, "symbol": cls, "first": page, "last": page})

    for s in rec.segments:
        if not s.page:
            continue
        body = {"frames": 1, "placements": []}
        if s.player:
            body["placements"].append({"name": "mcPlayer", "symbol": PLAYER_CLASS,
                                       "x": PLAYER_AT[0], "y": PLAYER_AT[1]})
        s.symbol = Symbol(s.cls, "clip", body, rec.file, s.where)
        symbols.append(s.symbol)
        place(s.page, s.slot, s.cls)
    for c in rec.chained:
        c.symbol = Symbol(CHAINED_CLASS, "clip", {"frames": 1}, src.book.pages[c.page - 1].file, "chained_pages")
        symbols.append(c.symbol)
        place(c.page, "mcSound1", CHAINED_CLASS)
    for t in rec.titles:
        symbols.append(Symbol(t.cls, "clip", {"frames": 1, "placements": [
            {"name": "btnPlay", "symbol": TITLE_BUTTON, "x": TITLE_PLAY_AT[0], "y": TITLE_PLAY_AT[1]}]},
            rec.titles_file, t.where))
        place(t.page, "mcTitle", t.cls)
    for page, cls in rec.line_pages.items():
        old = f"page_{page:03d}"
        content = by_cls[old]
        boxes = _line_boxes(content, by_cls)
        pfile = src.book.pages[page - 1].file
        for row, slot in ((1, "mcSound1"), (2, "mcSound2")):
            seg = next((s for s in rec.segments if s.page == page and s.slot == slot), None)
            if seg is None:
                continue
            prefix = f"{cls}_btnCon{row}"
            made = _buttons(prefix, boxes[seg.first - 1:seg.first - 1 + len(seg.texts)], pfile)
            symbols.extend(made)
            content.body["placements"].append({"name": f"btnCon{row}", "symbol": prefix})
        content.cls = cls
        for p in placements:
            if p.get("symbol") == old:
                p["symbol"] = cls


def segment_labels(ends: list[int]) -> dict[str, int]:
    """Each line's label on the frame after the previous end (the first on frame 2)."""
    return {f"_{n}": (ends[n - 2] if n > 1 else 1) + 1 for n in range(1, len(ends) + 1)}
