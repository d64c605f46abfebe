"""Advance widths read straight from a TrueType font, to estimate how many lines a text wraps to.

The runtime shapes with HarfBuzz; the compiler has no shaper, so it sums the advances of the
isolated glyphs and scales them by how much narrower joined text comes out. The factors come
from shaping every line of the book with HarfBuzz: joined Nastaliq lines long enough to wrap
are at most 0.694 of their isolated advances, vowelled Amiri lines at most 0.82. Rounded up, the
estimate errs towards one line too many, which only leaves a little space below a paragraph.
"""

from __future__ import annotations

import csv
import struct
import unicodedata
from functools import lru_cache
from pathlib import Path


def _font_list() -> dict[str, str]:
    """Font name -> the system's copy of the face, from the one list of the bundled faces
    (assets/fonts.csv, which the C++ build also reads)."""
    path = Path(__file__).resolve().parents[2] / "assets" / "fonts.csv"
    with path.open(encoding="utf-8", newline="") as f:
        return {row["name"]: row["path"] for row in csv.DictReader(f)}


FONT_FILES = _font_list()

ZERO_WIDTH = "\u200b\u200c\u200d\u200e\u200f\u061c\u2066\u2067\u2068\u2069"

JOINED_FACTOR = {"nastaliq": 0.7, "naskh": 0.85, "amiri": 0.85, "latin": 1.0}

# Used for a character the font lacks (Latin inside Urdu falls back to the Latin font, whose
# letters are about this wide) and when a font file is missing altogether.
FALLBACK_EM = 0.6


class FontMetrics:
    def __init__(self, path: str | Path):
        data = Path(path).read_bytes()
        tables = {}
        count = struct.unpack_from(">H", data, 4)[0]
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            tables[tag.decode("latin-1")] = (offset, length)
        self.units_per_em = struct.unpack_from(">H", data, tables["head"][0] + 18)[0]
        n_hmetrics = struct.unpack_from(">H", data, tables["hhea"][0] + 34)[0]
        hmtx = tables["hmtx"][0]
        self._advances = [struct.unpack_from(">H", data, hmtx + 4 * i)[0] for i in range(n_hmetrics)]
        self._cmap = _read_cmap(data, tables["cmap"][0])

    def covers(self, ch: str) -> bool:
        return ord(ch) in self._cmap or ch in ZERO_WIDTH

    def advance_em(self, ch: str) -> float:
        if unicodedata.combining(ch) or unicodedata.category(ch) == "Mn" or ch in ZERO_WIDTH:
            return 0.0  # vowel marks sit on their base letter
        glyph = self._cmap.get(ord(ch))
        if glyph is None:
            return FALLBACK_EM
        advance = self._advances[min(glyph, len(self._advances) - 1)]
        return advance / self.units_per_em


def _read_cmap(data: bytes, base: int) -> dict[int, int]:
    count = struct.unpack_from(">H", data, base + 2)[0]
    subtables = {}
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", data, base + 4 + 8 * i)
        subtables[(platform, encoding)] = base + offset
    for key in ((3, 10), (0, 4), (3, 1), (0, 3)):
        if key in subtables:
            offset = subtables[key]
            fmt = struct.unpack_from(">H", data, offset)[0]
            if fmt == 12:
                return _cmap12(data, offset)
            if fmt == 4:
                return _cmap4(data, offset)
    return {}


def _cmap4(data: bytes, off: int) -> dict[int, int]:
    segs = struct.unpack_from(">H", data, off + 6)[0] // 2
    ends = struct.unpack_from(f">{segs}H", data, off + 14)
    starts = struct.unpack_from(f">{segs}H", data, off + 16 + 2 * segs)
    deltas = struct.unpack_from(f">{segs}h", data, off + 16 + 4 * segs)
    ro_base = off + 16 + 6 * segs
    ranges = struct.unpack_from(f">{segs}H", data, ro_base)
    out = {}
    for i in range(segs):
        for code in range(starts[i], ends[i] + 1):
            if code == 0xFFFF:
                continue
            if ranges[i] == 0:
                glyph = (code + deltas[i]) & 0xFFFF
            else:
                at = ro_base + 2 * i + ranges[i] + 2 * (code - starts[i])
                glyph = struct.unpack_from(">H", data, at)[0]
                if glyph:
                    glyph = (glyph + deltas[i]) & 0xFFFF
            if glyph:
                out[code] = glyph
    return out


def _cmap12(data: bytes, off: int) -> dict[int, int]:
    groups = struct.unpack_from(">I", data, off + 12)[0]
    out = {}
    for i in range(groups):
        start, end, glyph = struct.unpack_from(">III", data, off + 16 + 12 * i)
        for k, code in enumerate(range(start, end + 1)):
            out[code] = glyph + k
    return out


@lru_cache(maxsize=None)
def metrics(font: str) -> FontMetrics | None:
    path = FONT_FILES.get(font)
    if path is None or not Path(path).is_file():
        return None
    return FontMetrics(path)


def text_width(text: str, font: str, size: float) -> float:
    m = metrics(font)
    if m is None:
        return len(text) * FALLBACK_EM * size
    return sum(m.advance_em(ch) for ch in text) * size * JOINED_FACTOR.get(font, 1.0)


def count_lines(text: str, font: str, size: float, width: float) -> int:
    """Greedy word wrap, as the runtime breaks lines: at spaces, a word too long stands alone."""
    lines = 0
    for paragraph in text.split("\n"):
        words = paragraph.split()
        if not words:
            lines += 1
            continue
        space = text_width(" ", font, size)
        current = -1.0
        lines += 1
        for word in words:
            w = text_width(word, font, size)
            if current < 0:
                current = w
            elif current + space + w <= width:
                current += space + w
            else:
                lines += 1
                current = w
    return lines
