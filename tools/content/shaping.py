"""Line counts as the runtime wraps them: HarfBuzz advances and the runtime's greedy line breaker.

The runtime shapes a paragraph with HarfBuzz (the same font files, scale = units per em) and
breaks it at spaces, which hang past the edge. The advance-sum estimate of fontmetrics can be a
line short for a paragraph whose words shape wider than average, and then its last line spills
out of its box (over the next paragraph, or under the bottom bar). Shaping here gives the
runtime's own count. HarfBuzz is reached through ctypes (libharfbuzz0b, which the runtime links
anyway); when it or a font is missing, or a text holds a character its font lacks (the runtime
would fall back to another font), the caller keeps the estimate.
"""

from __future__ import annotations

import ctypes
import ctypes.util
from functools import lru_cache
from pathlib import Path

from .fontmetrics import FONT_FILES, count_lines, metrics

RTL, LTR = 5, 4   # hb_direction_t
SCRIPTS = {"nastaliq": b"Arab", "naskh": b"Arab", "amiri": b"Arab", "latin": b"Latn"}
LANGUAGES = {"nastaliq": b"ur", "naskh": b"ur", "amiri": b"ar", "latin": b"en"}


class _GlyphInfo(ctypes.Structure):
    _fields_ = [("codepoint", ctypes.c_uint32), ("mask", ctypes.c_uint32), ("cluster", ctypes.c_uint32),
                ("var1", ctypes.c_uint32), ("var2", ctypes.c_uint32)]


class _GlyphPosition(ctypes.Structure):
    _fields_ = [("x_advance", ctypes.c_int32), ("y_advance", ctypes.c_int32), ("x_offset", ctypes.c_int32),
                ("y_offset", ctypes.c_int32), ("var", ctypes.c_uint32)]


@lru_cache(maxsize=None)
def _harfbuzz():
    name = ctypes.util.find_library("harfbuzz") or "libharfbuzz.so.0"
    try:
        hb = ctypes.CDLL(name)
    except OSError:
        return None
    p, u, i = ctypes.c_void_p, ctypes.c_uint, ctypes.c_int
    sigs = {
        "hb_blob_create_from_file": (p, [ctypes.c_char_p]),
        "hb_face_create": (p, [p, u]),
        "hb_face_get_upem": (u, [p]),
        "hb_font_create": (p, [p]),
        "hb_buffer_create": (p, []),
        "hb_buffer_clear_contents": (None, [p]),
        "hb_buffer_add_utf32": (None, [p, ctypes.POINTER(ctypes.c_uint32), i, u, i]),
        "hb_buffer_set_direction": (None, [p, i]),
        "hb_buffer_set_script": (None, [p, ctypes.c_uint32]),
        "hb_language_from_string": (p, [ctypes.c_char_p, i]),
        "hb_buffer_set_language": (None, [p, p]),
        "hb_shape": (None, [p, p, p, u]),
        "hb_buffer_get_glyph_infos": (ctypes.POINTER(_GlyphInfo), [p, ctypes.POINTER(u)]),
        "hb_buffer_get_glyph_positions": (ctypes.POINTER(_GlyphPosition), [p, ctypes.POINTER(u)]),
    }
    for fn, (res, args) in sigs.items():
        f = getattr(hb, fn, None)
        if f is None:
            return None
        f.restype, f.argtypes = res, args
    return hb


class _Shaper:
    def __init__(self, hb, path: str):
        self.hb = hb
        face = hb.hb_face_create(hb.hb_blob_create_from_file(path.encode()), 0)
        self.upem = hb.hb_face_get_upem(face)
        self.font = hb.hb_font_create(face)   # kept for the process's life, like the cache
        self.buf = hb.hb_buffer_create()

    def advances(self, text: str, script: bytes, language: bytes, rtl: bool,
                 size: float) -> tuple[list[float], list[bool]]:
        """Each character's share of the advance, and whether a glyph cluster starts there."""
        hb, n = self.hb, len(text)
        chars = (ctypes.c_uint32 * n)(*(ord(c) for c in text))
        hb.hb_buffer_clear_contents(self.buf)
        hb.hb_buffer_add_utf32(self.buf, chars, n, 0, n)
        hb.hb_buffer_set_direction(self.buf, RTL if rtl else LTR)
        hb.hb_buffer_set_script(self.buf, int.from_bytes(script, "big"))
        hb.hb_buffer_set_language(self.buf, hb.hb_language_from_string(language, -1))
        hb.hb_shape(self.font, self.buf, None, 0)
        count = ctypes.c_uint()
        infos = hb.hb_buffer_get_glyph_infos(self.buf, ctypes.byref(count))
        positions = hb.hb_buffer_get_glyph_positions(self.buf, ctypes.byref(count))
        out, starts = [0.0] * n, [False] * n
        scale = size / self.upem
        for g in range(count.value):
            out[infos[g].cluster] += positions[g].x_advance * scale
            starts[infos[g].cluster] = True
        return out, starts


@lru_cache(maxsize=None)
def _shaper(font: str) -> _Shaper | None:
    hb = _harfbuzz()
    path = FONT_FILES.get(font)
    if hb is None or path is None or not Path(path).is_file():
        return None
    return _Shaper(hb, path)


def available() -> bool:
    return _harfbuzz() is not None


def is_breaking_space(c: str) -> bool:
    o = ord(c)
    return c in " \t" or o == 0x3000 or (0x2000 <= o <= 0x200B and o != 0x2007)


def break_count(text: str, advances: list[float], starts: list[bool], width: float) -> int:
    """The runtime's greedy breaker: spaces hang past the edge, a too-wide word is cut."""
    limit = width + 1e-6
    lines, start, last_break, total = 1, 0, 0, 0.0
    for i, c in enumerate(text):
        w = advances[i]
        if is_breaking_space(c):
            total += w
            last_break = i + 1
            continue
        while total + w > limit and i > start:
            if last_break > start:
                start = last_break
            else:
                cut, acc = 0, 0.0
                for k in range(start, i + 1):
                    if k > start and starts[k] and acc <= limit:
                        cut = k
                    if k < i:
                        acc += advances[k]
                if cut == 0:
                    cut = next((k for k in range(start + 1, i + 1) if starts[k]), 0)
                if cut == 0:
                    break   # one cluster so far: it overflows, as in the runtime
                start = cut
            lines += 1
            total = sum(advances[start:i])
        total += w
    return lines


def shaped_line_count(text: str, font: str, size: float, width: float, direction: str) -> int | None:
    """How many lines the runtime wraps text to, or None when it cannot be known here."""
    shaper = _shaper(font)
    m = metrics(font)
    if shaper is None or m is None:
        return None
    if not all(m.covers(c) or c.isspace() for c in text):
        return None   # the runtime would shape that character with a fallback font
    count = 0
    for paragraph in text.replace("\r\n", "\n").split("\n"):
        if not paragraph:
            count += 1
            continue
        adv, starts = shaper.advances(paragraph, SCRIPTS[font], LANGUAGES[font], direction == "rtl", size)
        count += break_count(paragraph, adv, starts, width)
    return count


def line_count(text: str, font: str, size: float, width: float, direction: str) -> int:
    shaped = shaped_line_count(text, font, size, width, direction)
    return shaped if shaped is not None else count_lines(text, font, size, width)
