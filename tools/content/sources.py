"""Reading every source under assets/ into checked values. Nothing here lays out or speaks."""

from __future__ import annotations

import csv
import io
import math
import re
import tomllib
from dataclasses import dataclass, field
from pathlib import Path

from . import csv_columns
from .errors import Collector, SourceError
from .fields import NAME, Fields
from .menus import Menu, read_menus
from .quran import FixedText, Ref, load_fixed_texts, parse_ref
from .symbols import Symbol, read_placement, read_symbol_file

PAGE_KINDS = ("first", "still", "scrolling", "content-slot", "last")
LAYOUTS = ("page", "title")
SLOTS = ("mcSound0", "clip.mcSound0")
FAMILIES = ("narration", "list")
CSV_HEADER = csv_columns.NARRATION
PAGE_FILE = re.compile(r"^(\d{3})\.toml$")


@dataclass
class DocumentSettings:
    root: str
    frame_rate: int
    width: int
    height: int


@dataclass
class Chapter:
    number: int
    title: str
    page: int
    colour: str


@dataclass
class SpeechSettings:
    voice: str
    rate: int
    pitch: int
    fastest: int
    bitrate: int


@dataclass
class Style:
    paper: str
    ink: str
    heading_ink: str
    arabic_ink: str
    accent: str
    heading_size: float
    body_size: float
    arabic_size: float
    roman_size: float
    meaning_size: float
    band_top: int       # where the controls' band begins: the text reads above it


@dataclass
class Page:
    number: int
    file: str
    kind: str
    layout: str
    heading: str
    lines: list[str]
    arabic: list[str]
    more: list[str]
    picture: str | None
    say: str | None
    contents: tuple[int, int] | None
    roman: list[str] = field(default_factory=list)      # per Arabic line: its transliteration
    meaning: list[str] = field(default_factory=list)    # per Arabic line: its Urdu meaning
    refs: list[Ref | None] = field(default_factory=list)  # per Arabic line: its verses, None for "dua"
    clip_place: list[tuple[dict, str]] = field(default_factory=list)   # (placement, field path)
    page_place: list[tuple[dict, str]] = field(default_factory=list)
    recitation: dict = field(default_factory=dict)   # the fields recitations.py reads, as written


@dataclass
class Narration:
    cls: str
    family: str
    page: int
    slot: str
    play: int
    end: int | None       # None: the audio decides
    row: int              # line number in the CSV, for messages


@dataclass
class Book:
    file: str
    cls: str
    chapters: list[Chapter]
    speech: SpeechSettings
    style: Style
    pages: list[Page]
    narration: list[Narration]
    narration_file: str
    # Placements on the book's own timeline (the bookmark clip): (placement, field path); first
    # and last default to the whole book.
    place: list[tuple[dict, str]] = field(default_factory=list)
    menus: list[Menu] = field(default_factory=list)
    menus_file: str = ""
    fixed_texts: list[FixedText] = field(default_factory=list)
    fixed_texts_file: str = ""


@dataclass
class Sources:
    assets: Path
    document: DocumentSettings
    symbols: list[Symbol]
    book: Book


def rel(assets: Path, path: Path) -> str:
    """Paths in messages: as the author sees them from the repository."""
    try:
        return (Path(assets.name) / path.relative_to(assets)).as_posix()
    except ValueError:
        return str(path)


def read_toml(path: Path, shown: str) -> dict:
    try:
        with open(path, "rb") as f:
            return tomllib.load(f)
    except FileNotFoundError:
        raise SourceError(shown, "", "is missing") from None
    except tomllib.TOMLDecodeError as e:
        raise SourceError(shown, "", f"is not valid TOML: {e}") from None


def load_sources(assets: Path) -> Sources:
    assets = Path(assets)
    errors = Collector()
    root_file = assets / "root.toml"
    root_shown = rel(assets, root_file)
    settings = None
    symbols: list[Symbol] = []

    def load_root():
        nonlocal settings
        data = read_toml(root_file, root_shown)
        settings = read_document_settings(data, root_shown)
        symbols.extend(read_symbol_file(data, root_shown, assets, extra_top=("document",)))

    errors.run(load_root)
    library = assets / "library"
    for path in sorted(library.glob("*.toml")) if library.is_dir() else []:
        shown = rel(assets, path)
        found = errors.run(lambda p=path, s=shown: read_symbol_file(read_toml(p, s), s, assets))
        if found:
            symbols.extend(found)
    book = errors.run(load_book, assets)
    errors.check()
    return Sources(assets, settings, symbols, book)


def read_document_settings(data: dict, file: str) -> DocumentSettings:
    doc = Fields(data, file).table("document", required=True).only("root", "frameRate", "width", "height")
    s = DocumentSettings(
        root=doc.text("root", required=True, pattern=NAME),
        frame_rate=doc.integer("frameRate", 24, minimum=1, maximum=120),
        width=doc.integer("width", 750, minimum=1),
        height=doc.integer("height", 1334, minimum=1),
    )
    doc.finish()
    return s


def load_book(assets: Path) -> Book:
    book_dir = assets / "book"
    book_file = book_dir / "book.toml"
    shown = rel(assets, book_file)
    f = Fields(read_toml(book_file, shown), shown).only("class", "speech", "style", "chapters", "place")
    cls = f.text("class", required=True, pattern=NAME)
    speech = read_speech(f.table("speech", required=True))
    style = read_style(f.table("style", required=True))
    chapters_f = f.tables("chapters")
    place = [(read_placement(pf), pf.path) for pf in f.tables("place")]
    f.finish()

    errors = Collector()
    found = errors.run(page_files, assets, book_dir / "pages")
    if found is None:
        errors.check()
    pages = []
    for n, path in enumerate(found, start=1):
        page = errors.run(read_page, n, path, rel(assets, path), len(found))
        if page is not None:
            pages.append(page)
    # A broken page is reported once: the checks below know it exists but not its kind.
    kinds = {n: None for n in range(1, len(found) + 1)} | {p.number: p.kind for p in pages}
    chapters = errors.run(read_chapters, chapters_f, len(found), shown) or []
    narration_path = book_dir / "narration.csv"
    narration_shown = rel(assets, narration_path)
    narration = errors.run(read_narration, narration_path, narration_shown, kinds) or []
    errors.run(check_book_place, place, len(found), shown)
    menus_path = book_dir / "menus.csv"
    menus_shown = rel(assets, menus_path)
    menus = errors.run(read_menus, menus_path, menus_shown, pages, chapters) or []
    duas_path = book_dir / "duas.toml"
    duas_shown = rel(assets, duas_path)
    fixed = errors.run(load_fixed_texts, duas_path, duas_shown) or []
    errors.check()
    return Book(shown, cls, chapters, speech, style, pages, narration, narration_shown, place, menus,
                menus_shown, fixed, duas_shown)


def check_book_place(place: list[tuple[dict, str]], count: int, file: str) -> None:
    for placement, where in place:
        if placement.get("name") in ("clip", "mcSound0"):
            raise SourceError(file, f"{where}.name", f"{placement['name']!r} is placed by the compiler on "
                                                     "each page")
        placement.setdefault("first", 1)
        placement.setdefault("last", count)
        for key in ("first", "last"):
            if placement[key] > count:
                raise SourceError(file, f"{where}.{key}", f"{placement[key]} is past the book's last page "
                                                          f"({count})")
        if placement["last"] < placement["first"]:
            raise SourceError(file, f"{where}.last", f"{placement['last']} comes before first "
                                                     f"({placement['first']})")


def read_speech(f: Fields) -> SpeechSettings:
    f.only("voice", "rate", "pitch", "fastest", "bitrate")
    s = SpeechSettings(
        voice=f.text("voice", required=True, nonempty=True),
        rate=f.integer("rate", 165, minimum=80, maximum=450),
        pitch=f.integer("pitch", 50, minimum=0, maximum=99),
        fastest=f.integer("fastest", 0, minimum=0, maximum=450),
        bitrate=f.integer("bitrate", 24, minimum=6, maximum=256),
    )
    # a narration sped up to end by its frame stays natural: the set rate and 10 % at the most
    natural = math.floor(s.rate * 1.1)
    if not s.fastest:
        s.fastest = natural
    if s.fastest < s.rate:
        raise f.error("fastest", f"must not be slower than rate ({s.rate})")
    if s.fastest > natural:
        raise f.error("fastest", f"must not be faster than the rate and 10 % ({natural}), is {s.fastest}")
    f.finish()
    return s


def read_style(f: Fields) -> Style:
    f.only("paper", "ink", "heading_ink", "arabic_ink", "accent", "heading_size", "body_size", "arabic_size",
           "roman_size", "meaning_size", "band_top")
    s = Style(
        paper=f.colour("paper", "#FFF8EC"),
        ink=f.colour("ink", "#2B2B2B"),
        heading_ink=f.colour("heading_ink", "#FFFFFF"),
        arabic_ink=f.colour("arabic_ink", "#1B3A2F"),
        accent=f.colour("accent", "#B8860B"),
        heading_size=f.number("heading_size", 40, minimum=12, maximum=96),
        body_size=f.number("body_size", 34, minimum=12, maximum=72),
        arabic_size=f.number("arabic_size", 44, minimum=12, maximum=72),
        roman_size=f.number("roman_size", 30, minimum=12, maximum=72),
        meaning_size=f.number("meaning_size", 30, minimum=12, maximum=72),
        band_top=f.integer("band_top", 1020, minimum=400, maximum=1334),
    )
    f.finish()
    return s


def read_chapters(tables: list[Fields], page_count: int, file: str) -> list[Chapter]:
    chapters = []
    numbers: dict[int, str] = {}
    pages: dict[int, str] = {}
    for t in tables:
        t.only("number", "title", "page", "colour")
        c = Chapter(
            number=t.integer("number", required=True, minimum=1),
            title=t.text("title", required=True, nonempty=True),
            page=t.integer("page", required=True, minimum=1, maximum=max(page_count, 1)),
            colour=t.colour("colour", "#1B5E20"),
        )
        t.finish()
        if c.number in numbers:
            raise t.error("number", f"chapter {c.number} is also {numbers[c.number]}")
        if c.page in pages:
            raise t.error("page", f"page {c.page} already begins {pages[c.page]} (one label per page)")
        if chapters and c.page < chapters[-1].page:
            raise t.error("page", f"chapters must follow the book's order; page {c.page} comes before "
                                  f"chapter {chapters[-1].number}'s page {chapters[-1].page}")
        numbers[c.number] = t.path
        pages[c.page] = t.path
        chapters.append(c)
    if not chapters:
        raise SourceError(file, "chapters", "the book needs at least one chapter")
    if chapters[0].page != 1:
        raise SourceError(file, "chapters[0].page", "the first chapter must begin on page 1")
    return chapters


def page_files(assets: Path, pages_dir: Path) -> list[Path]:
    """pages/001.toml .. NNN.toml, without gaps."""
    shown_dir = rel(assets, pages_dir)
    if not pages_dir.is_dir():
        raise SourceError(shown_dir, "", "is missing")
    numbered = {}
    for path in pages_dir.iterdir():
        m = PAGE_FILE.match(path.name)
        if m is None:
            raise SourceError(rel(assets, path), "", "page files are named NNN.toml (001.toml, 002.toml, ...)")
        numbered[int(m.group(1))] = path
    if not numbered:
        raise SourceError(shown_dir, "", "holds no pages")
    count = max(numbered)
    missing = [n for n in range(1, count + 1) if n not in numbered]
    if missing:
        raise SourceError(shown_dir, "", f"{missing[0]:03d}.toml is missing (pages run 001..{count:03d} "
                                          "without gaps)")
    return [numbered[n] for n in range(1, count + 1)]


PAGE_KEYS = ("kind", "layout", "heading", "lines", "arabic", "roman", "meaning", "refs", "more", "picture", "say",
             "contents", "clip_place", "page_place")
RECITATION_KEYS = ("content_class", "chained_pages")  # read by recitations.py


def read_page(number: int, path: Path, shown: str, count: int) -> Page:
    f = Fields(read_toml(path, shown), shown).only(*PAGE_KEYS, *RECITATION_KEYS)
    kind = f.choice("kind", PAGE_KINDS, required=True)
    if number == 1 and count > 1 and kind != "first":
        raise f.error("kind", "page 1 is the book's first page: kind must be \"first\"")
    if number == count and count > 1 and kind != "last":
        raise f.error("kind", "the book's last page must have kind \"last\"")
    if 1 < number < count and kind in ("first", "last"):
        raise f.error("kind", f"only page 1 is \"first\" and only page {count} is \"last\"")
    contents = f.raw("contents")
    if contents is not None:
        if (not isinstance(contents, list) or len(contents) != 2
                or not all(isinstance(c, int) and not isinstance(c, bool) for c in contents)
                or contents[0] > contents[1]):
            raise f.error("contents", "must be [first chapter, last chapter]")
        contents = (contents[0], contents[1])
    page = Page(
        number=number,
        file=shown,
        kind=kind,
        layout=f.choice("layout", LAYOUTS, "page"),
        heading=f.text("heading", required=True, nonempty=True),
        lines=f.texts("lines", required=True),
        arabic=f.texts("arabic"),
        more=f.texts("more"),
        picture=f.text("picture", pattern=NAME),
        say=f.text("say", nonempty=True),
        contents=contents,
    )
    if not page.lines:
        raise f.error("lines", "a page needs at least one line of text")
    read_recitation(f, page)
    if page.layout == "title" and page.kind == "scrolling":
        raise f.error("layout", "a title page fits the stage; it cannot be a scrolling page")
    for key, target in (("clip_place", page.clip_place), ("page_place", page.page_place)):
        for pf in f.tables(key):
            if pf.has("first") or pf.has("last"):
                raise pf.error("first", "a page's placements live on that page only; leave first and last out")
            target.append((read_placement(pf), pf.path))
    page.recitation = {key: (f.raw(key), f.field(key)) for key in RECITATION_KEYS if f.has(key)}
    names = {"clip", "mcSound0", "mcSound1", "mcSound2", "mcTitle"}
    for placement, where in page.page_place:
        name = placement.get("name")
        if name in names:
            raise SourceError(shown, f"{where}.name", f"{name!r} is placed by the compiler or used twice")
        if name:
            names.add(name)
    f.finish()
    return page


def read_recitation(f: Fields, page: Page) -> None:
    """Each Arabic line comes with its transliteration, its meaning and what it is (`refs`)."""
    for key in ("roman", "meaning", "refs"):
        values = f.texts(key)
        if len(values) != len(page.arabic):
            raise f.error(key, f"must have one entry per line of `arabic` ({len(page.arabic)}), has {len(values)}")
        setattr(page, key, values)
    refs = []
    for i, text in enumerate(page.refs):
        try:
            refs.append(parse_ref(text))
        except ValueError as e:
            raise SourceError(page.file, f"refs[{i}]", str(e)) from None
    page.refs = refs


def read_narration(path: Path, shown: str, kinds: dict[int, str | None]) -> list[Narration]:
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        raise SourceError(shown, "", "is missing") from None
    reader = csv.reader(io.StringIO(text))
    rows = list(reader)
    if not rows or rows[0] != CSV_HEADER:
        raise SourceError(shown, "header", f"the first line must be exactly {','.join(CSV_HEADER)}")
    out: list[Narration] = []
    classes: dict[str, int] = {}
    slots: dict[tuple[int, str], str] = {}
    errors = Collector()
    for line, row in enumerate(rows[1:], start=2):
        item = errors.run(read_narration_row, shown, line, row, kinds, classes, slots)
        if item is not None:
            out.append(item)
    errors.check()
    return out


def read_narration_row(file, line, row, kinds, classes, slots) -> Narration:
    label = f"line {line}"
    if len(row) != len(CSV_HEADER):
        raise SourceError(file, label, f"has {len(row)} columns, the header has {len(CSV_HEADER)}")
    cls, family, page_s, slot, play_s, end_s = (c.strip() for c in row)
    label = f"line {line} ({cls})" if cls else label

    def err(col, message):
        return SourceError(file, f"{label}.{col}", message)

    if not NAME.match(cls):
        raise err("class", f"{cls!r} is not a valid class name")
    if cls in classes:
        raise err("class", f"is already on line {classes[cls]}")
    if family not in FAMILIES:
        raise err("family", f"{family!r} is not one of {', '.join(FAMILIES)}")
    if not page_s.isdigit():
        raise err("page", f"{page_s!r} is not a page number")
    page = int(page_s)
    if page not in kinds:
        raise err("page", f"page {page} is not in the book (1..{max(kinds) if kinds else 0})")
    if slot not in SLOTS:
        raise err("slot", f"{slot!r} is not one of {', '.join(SLOTS)}")
    if kinds[page] == "content-slot" and slot == "mcSound0":
        raise err("slot", f"page {page} is a content-slot page: its page-level mcSound0 is never "
                          "restarted, so the narration must be clip.mcSound0")
    if (page, slot) in slots:
        raise err("slot", f"page {page}'s {slot} already holds {slots[(page, slot)]}")
    if not play_s.isdigit():
        raise err("play", f"{play_s!r} is not a frame number")
    play = int(play_s)
    if play <= 2:
        raise err("play", f"the Play frame must come after frame 2 (which hides the Play button), is {play}")
    end = None
    if end_s:
        if not end_s.isdigit():
            raise err("end", f"{end_s!r} is not a frame number")
        end = int(end_s)
        if end <= play:
            raise err("end", f"the end frame ({end}) must come after the Play frame ({play})")
    elif family == "list":
        raise err("end", "a list narration stops at a given frame: end is required")
    classes[cls] = line
    slots[(page, slot)] = cls
    return Narration(cls, family, page, slot, play, end, line)
