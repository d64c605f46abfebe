"""The smallest text the book may show, in stage units, so that it reads on a phone 360 pixels
wide (the 750-unit stage drawn at 0.48 of a pixel a unit). Pages never shrink a text to fit:
a page that holds more scrolls. The build refuses any text below its minimum."""

from __future__ import annotations

import re

from .errors import Collector, SourceError

URDU = 33        # the pages' Urdu: headings, paragraphs, contents
ARABIC = 42      # vowelled Arabic of a recitation: its marks need the room
ROMAN = 29       # a recitation line's transliteration
MEANING = 29     # and its Urdu meaning
OTHER = 25       # everything else: labels, credits and licences, the strip, dialogs

# The page texts' roles, from the tag layout.py puts in their class names (CONTENT_TAGn).
PAGE_ROLES = {"heading": URDU, "line": URDU, "more": URDU, "toc": URDU, "arabic": ARABIC,
              "roman": ROMAN, "meaning": MEANING, "tocpage": OTHER}
PAGE_TEXT = re.compile(r"_(" + "|".join(sorted(PAGE_ROLES, key=len, reverse=True)) + r")\d+$")
ROLE_NAMES = {URDU: "Urdu text", ARABIC: "a recitation's Arabic", ROMAN: "a transliteration",
              OTHER: "any text"}


def minimum(cls: str, font: str, page_text: bool) -> tuple[int, str]:
    """The smallest size a text may have and what it is, for the message. Vowelled Arabic
    (Amiri) is held to the recitation's size wherever it stands."""
    if page_text:
        m = PAGE_TEXT.search(cls)
        if m:
            role = m.group(1)
            size = PAGE_ROLES[role]
            return size, ("a meaning" if role == "meaning" else ROLE_NAMES[size])
    if font == "amiri":
        return ARABIC, ROLE_NAMES[ARABIC]
    return OTHER, ROLE_NAMES[OTHER]


def check(symbols, page_classes: frozenset[str] = frozenset()) -> None:
    """Refuses every text symbol below its minimum, naming its file and field. `page_classes`:
    the classes the book's layout made for its pages' texts."""
    errors = Collector()
    for sym in symbols:
        if sym.kind != "text":
            continue
        size = sym.body.get("size", 0)
        least, what = minimum(sym.cls, sym.body.get("font", ""), sym.cls in page_classes)
        if size < least:
            field = sym.field if sym.cls in page_classes else f"{sym.field}.size"
            advice = ("make it larger: a page that then holds more scrolls" if sym.cls in page_classes
                      else "make it larger, and its box to hold it")
            errors.errors.append(SourceError(
                sym.file, field, f"the text {sym.cls} is {size:g} units, below the {least} that {what} needs "
                                 f"to read on a phone: {advice}"))
    errors.check()
