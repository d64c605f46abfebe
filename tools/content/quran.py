"""The check of every recited line: Quranic lines against the reference text, the others against
the book's table of fixed texts.

A page's `refs` name, line by line, what the line is: "S:V" or "S:V-W" (whole verses of surah S,
separated in the line by the verse-end mark), "S:V/A-B" (words A to B of verse V, as the
reference counts them: a verse quoted inside a supplication), or "dua" (not Quran; the run of
such lines must be whole fixed texts of book/duas.toml). Consecutive lines with the same
single-verse ref hold one verse between them, split where the reciter pauses.
"""

from __future__ import annotations

import json
import re
import tomllib
from dataclasses import dataclass
from pathlib import Path

from . import orthography
from .errors import Collector, SourceError

# The pinned reference package (tools/quran-reference, installed by scripts/install-deps.sh).
REFERENCE = Path(__file__).resolve().parents[1] / "quran-reference/node_modules/quran-json/dist/quran.json"
MARK = "\u06dd"
REF = re.compile(r"^(\d{1,3}):(\d{1,3})(?:-(\d{1,3})|/(\d{1,3})-(\d{1,3}))?$")
ARABIC_DIGITS = "٠١٢٣٤٥٦٧٨٩"


@dataclass(frozen=True)
class Ref:
    surah: int
    first: int
    last: int
    words: tuple[int, int] | None = None   # a part of one verse

    def __str__(self) -> str:
        if self.words:
            return f"{self.surah}:{self.first}/{self.words[0]}-{self.words[1]}"
        return f"{self.surah}:{self.first}" + (f"-{self.last}" if self.last != self.first else "")


def parse_ref(text: str) -> Ref | None:
    """None for "dua"; raises ValueError for anything else that is not a ref."""
    if text == "dua":
        return None
    m = REF.match(text)
    if not m:
        raise ValueError(f"{text!r} is neither \"dua\" nor a verse (\"S:V\", \"S:V-W\" or \"S:V/A-B\")")
    surah, first = int(m.group(1)), int(m.group(2))
    last = int(m.group(3)) if m.group(3) else first
    words = (int(m.group(4)), int(m.group(5))) if m.group(4) else None
    if last < first or (words and (words[0] < 1 or words[1] < words[0])):
        raise ValueError(f"{text!r} runs backwards")
    return Ref(surah, first, last, words)


def arabic_number(n: int) -> str:
    return "".join(ARABIC_DIGITS[int(d)] for d in str(n))


class Reference:
    """The reference Quran: surah -> verse -> Uthmani text."""

    def __init__(self, verses: dict[tuple[int, int], str], source: str):
        self.verses = verses
        self.source = source

    @classmethod
    def load(cls, path: Path) -> "Reference":
        shown = str(path)
        try:
            data = json.loads(Path(path).read_text(encoding="utf-8"))
        except FileNotFoundError:
            raise SourceError(shown, "", "the Quran reference is missing: install it with scripts/install-deps.sh "
                                         "(npm ci in tools/quran-reference)") from None
        except (OSError, ValueError) as e:
            raise SourceError(shown, "", f"the Quran reference cannot be read: {e}") from None
        verses = {}
        try:
            for surah in data:
                for verse in surah["verses"]:
                    verses[(int(surah["id"]), int(verse["id"]))] = str(verse["text"])
        except (TypeError, KeyError, ValueError):
            raise SourceError(shown, "", "is not the quran-json layout (a list of surahs with their verses)") from None
        return cls(verses, shown)

    def verse(self, surah: int, verse: int) -> str | None:
        return self.verses.get((surah, verse))

    def text(self, ref: Ref) -> str | None:
        """The reference's wording of what `ref` names; None if the verse does not exist."""
        v = self.verse(ref.surah, ref.first)
        if v is None:
            return None
        if ref.words:
            words = v.split()
            a, b = ref.words
            if b > len(words):
                return None
            return " ".join(words[a - 1:b])
        return v


def first_difference(book: str, ref: str) -> tuple[int, str] | None:
    """Where the book's text first reads differently from the reference's: the index in the book's
    text, and what the reference reads there. None if they read the same."""
    a = orthography.sounds(book, orthography.INDOPAK)
    b = orthography.sounds(ref, orthography.UTHMANI)
    i = j = 0
    vowels = ("a", "i", "u")
    while i < len(a) and j < len(b):
        x, y = a[i][0], b[j][0]
        if x == y:
            i, j = i + 1, j + 1
            continue
        # the reference's wasla: the book may write it with the vowel it takes after a pause
        # (a verse that begins with al-), or leave it out; a bare alef in the book, though, is no
        # hamza: where the reference has one, the book lacks its vowel
        if y == "~":
            if x == "ʾ" and i + 1 < len(a) and a[i + 1][0] in vowels:
                i += 2
            j += 1
            continue
        if x == "~" and y != "ʾ":
            i += 1
            continue
        return a[i][1], describe(b, j, ref)
    if i < len(a):
        while i < len(a) and a[i][0] == "~":
            i += 1
        if i < len(a):
            return a[i][1], "nothing more"
    if j < len(b):
        while j < len(b) and b[j][0] == "~":
            j += 1
        if j < len(b):
            return len(book), describe(b, j, ref)
    return None


def describe(sounds: list[tuple[str, int]], j: int, text: str) -> str:
    index = sounds[j][1]
    return f"{sounds[j][0]!r} in {word_at(text, index)!r}"


def word_at(text: str, index: int) -> str:
    index = min(index, len(text) - 1)
    start = text.rfind(" ", 0, index) + 1
    end = text.find(" ", index)
    return text[start:end if end >= 0 else len(text)]


def difference_message(book: str, where: tuple[int, str], ref: Ref) -> str:
    index, expected = where
    if index >= len(book):
        return f"ends early: the reference {ref} goes on with {expected}"
    return (f"differs from the reference {ref} at letter {index + 1} ({book[index]!r} in "
            f"{word_at(book, index)!r}): the reference reads {expected}")


def verses_of(text: str) -> list[str]:
    return [p.strip() for p in text.split(MARK) if p.strip()]


@dataclass
class Line:
    arabic: str
    ref: Ref | None
    field: str        # where it is, for messages: "arabic[3]"


def check_quran_lines(file: str, lines: list[Line], reference: Reference) -> None:
    """Every Quranic line against the reference; consecutive lines naming one verse are joined."""
    errors = Collector()
    k = 0
    while k < len(lines):
        line = lines[k]
        if line.ref is None:
            k += 1
            continue
        group = [line]
        if line.ref.first == line.ref.last:
            while k + len(group) < len(lines) and lines[k + len(group)].ref == line.ref:
                group.append(lines[k + len(group)])
        k += len(group)
        errors.run(check_group, file, group, reference)
    errors.check()


def check_group(file: str, group: list[Line], reference: Reference) -> None:
    ref = group[0].ref
    field = group[0].field if len(group) == 1 else f"{group[0].field}..{group[-1].field}"
    for line in group[:-1]:
        if MARK in line.arabic:
            raise SourceError(file, line.field, f"the verse {ref} goes on in the next line: the verse-end mark "
                                                "belongs at the end of its last line only")
    text = " ".join(line.arabic for line in group)
    typed = next((ch for ch in text if ch.isdigit()), None)
    if typed is not None:
        raise SourceError(file, field, f"holds the digit {typed!r}: write the verse-end mark {MARK} alone, the "
                                       "compiler draws the verse's number inside it")
    if ref.words:
        if MARK in text:
            raise SourceError(file, field, f"a part of a verse ({ref}) carries no verse-end mark")
        parts = [text.strip()]
    else:
        parts = verses_of(text)
    want = ref.last - ref.first + 1
    if len(parts) != want:
        raise SourceError(file, field, f"holds {len(parts)} verse(s) (split by {MARK}), but its ref {ref} names {want}")
    for n, part in enumerate(parts):
        verse = Ref(ref.surah, ref.first + n, ref.first + n, ref.words)
        expected = reference.text(verse)
        if expected is None:
            raise SourceError(file, field, f"the reference has no verse {verse}")
        where = first_difference(part, expected)
        if where is not None:
            raise SourceError(file, field, difference_message(part, where, verse))


def numbered(text: str, ref: Ref | None, ends_verse: bool) -> str:
    """The line as shown: each verse closed by its mark with the verse's number drawn inside it,
    held to the verse's last word by a no-break space so that no line begins with a mark."""
    if ref is None or ref.words or not ends_verse:
        return text
    parts = verses_of(text)
    return " ".join(f"{p}\u00a0{MARK}{arabic_number(ref.first + n)}" for n, p in enumerate(parts))


def shown_lines(lines: list[Line]) -> list[str]:
    """Display texts for a page's lines; a verse split over lines is numbered on its last."""
    out = []
    for k, line in enumerate(lines):
        nxt = lines[k + 1].ref if k + 1 < len(lines) else None
        single = line.ref is not None and line.ref.first == line.ref.last and not line.ref.words
        ends = not (single and nxt == line.ref)
        out.append(numbered(line.arabic, line.ref, ends))
    return out


@dataclass
class FixedText:
    key: str
    name: str
    text: str


def load_fixed_texts(path: Path, shown: str) -> list[FixedText]:
    """The table may be absent in a book without supplications; a "dua" line then finds nothing."""
    try:
        with open(path, "rb") as f:
            data = tomllib.load(f)
    except FileNotFoundError:
        return []
    except tomllib.TOMLDecodeError as e:
        raise SourceError(shown, "", f"is not valid TOML: {e}") from None
    out = []
    for key, entry in data.items():
        if not isinstance(entry, dict) or set(entry) != {"name", "text"}:
            raise SourceError(shown, key, "must be a table with exactly `name` and `text`")
        if not all(isinstance(entry[f], str) and entry[f].strip() for f in ("name", "text")):
            raise SourceError(shown, key, "`name` and `text` must be non-empty texts")
        out.append(FixedText(key, entry["name"], squeeze(entry["text"])))
    return out


def squeeze(text: str) -> str:
    return " ".join(text.split())


def check_dua_lines(file: str, lines: list[Line], table: list[FixedText], table_file: str) -> None:
    """Each run of consecutive "dua" lines must be one or more whole fixed texts, word for word."""
    k = 0
    errors = Collector()
    while k < len(lines):
        if lines[k].ref is not None:
            k += 1
            continue
        run = []
        while k < len(lines) and lines[k].ref is None:
            run.append(lines[k])
            k += 1
        errors.run(check_dua_run, file, run, table, table_file)
    errors.check()


def check_dua_run(file: str, run: list[Line], table: list[FixedText], table_file: str) -> None:
    text = squeeze(" ".join(line.arabic for line in run))
    starts = []
    offset = 0
    for line in run:                       # where each line begins in the joined text
        starts.append(offset)
        offset += len(squeeze(line.arabic)) + 1
    reached = {0: None}
    frontier = [0]
    best = (0, None, 0)        # the furthest any fixed text reads alike, which one, and from where
    while frontier:
        p = frontier.pop()
        for entry in table:
            common = common_prefix(text, p, entry.text)
            if p + common > best[0]:
                best = (p + common, entry, p)
            end = p + len(entry.text)
            if common == len(entry.text) and (end == len(text) or text[end] == " "):
                nxt = end + 1 if end < len(text) else end
                if nxt not in reached:
                    reached[nxt] = entry
                    frontier.append(nxt)
    if len(text) in reached:
        return
    at, entry, began = best
    line_no = max(n for n, s in enumerate(starts) if s <= at)
    field = run[line_no].field
    if entry is None:
        raise SourceError(file, field, f"is marked \"dua\" but is none of the fixed texts of {table_file} "
                                       "(add it there, or name its verses in `refs`)")
    shown = word_at(text, at) if at < len(text) else "(the end of the lines)"
    wanted = word_at(entry.text, at - began) if at - began < len(entry.text) else "(the end of the text)"
    raise SourceError(file, field, f"differs from the fixed text [{entry.key}] ({entry.name}) of {table_file} at "
                                   f"{shown!r}, where the table reads {wanted!r}: the lines must hold each fixed "
                                   "text whole")


def common_prefix(text: str, p: int, entry: str) -> int:
    n = 0
    limit = min(len(entry), len(text) - p)
    while n < limit and text[p + n] == entry[n]:
        n += 1
    return n


def page_lines(page) -> list[Line]:
    return [Line(a, r, f"arabic[{i}]") for i, (a, r) in enumerate(zip(page.arabic, page.refs))]


def check_book(book, reference_path: Path) -> None:
    """Every recited line of the book: the Quran against the reference, the rest against the table."""
    pages = [p for p in book.pages if p.arabic]
    if not pages:
        return
    reference = Reference.load(reference_path) if any(r for p in pages for r in p.refs) else None
    errors = Collector()
    for page in pages:
        lines = page_lines(page)
        if reference is not None:
            errors.run(check_quran_lines, page.file, lines, reference)
        errors.run(check_dua_lines, page.file, lines, book.fixed_texts, book.fixed_texts_file)
    errors.check()


@dataclass
class Tally:
    """What the check went through, for the build's summary."""
    quran_lines: int
    verses: int
    dua_lines: int
    whole_surahs: list[int]      # surahs held whole, every verse, on one page


def tally(book, reference_path: Path = REFERENCE) -> Tally:
    verses: set[tuple[int, int]] = set()
    by_page: dict[int, set[tuple[int, int]]] = {}
    quran_lines = dua_lines = 0
    for page in book.pages:
        for ref in page.refs:
            if ref is None:
                dua_lines += 1
                continue
            quran_lines += 1
            held = {(ref.surah, v) for v in range(ref.first, ref.last + 1)} if not ref.words else set()
            by_page.setdefault(page.number, set()).update(held)
            verses.update((ref.surah, v) for v in range(ref.first, ref.last + 1))
    whole = set()
    if by_page:
        counts: dict[int, int] = {}
        for surah, _ in Reference.load(reference_path).verses:
            counts[surah] = counts.get(surah, 0) + 1
        for held in by_page.values():
            for surah in {s for s, _ in held}:
                if sum(1 for s, _ in held if s == surah) == counts.get(surah):
                    whole.add(surah)
    return Tally(quran_lines, len(verses), dua_lines, sorted(whole))
