"""The Arabic that the book's Urdu prose quotes: every phrase must reach the Arabic voice.

A quotation is heard right only when it is vowelled, written so on the page or put in from the
table of quoted_arabic; anything else would go to the Urdu voice, which reads Arabic as Urdu.
`check` refuses that, naming the page file, the field and the phrase, and lists what the
Arabic voice will say, for the build's report.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from . import arabic_phonemes, quoted_arabic
from .errors import Collector, SourceError

PROSE_FIELDS = ("heading", "lines", "more", "say")
SHOWN_WORDS = 5   # of a phrase written vowelled on the page, in the report


@dataclass
class ProseArabic:
    # the phrase as the page writes it -> where ("011.toml more[2]"), in the book's order
    spoken: dict[str, list[str]] = field(default_factory=dict)

    @property
    def occurrences(self) -> int:
        return sum(len(p) for p in self.spoken.values())

    def lines(self) -> list[str]:
        out = [f"arabic in the prose: {self.occurrences} quotations ({len(self.spoken)} phrases) spoken by the "
               "Arabic voice, none by the Urdu voice"]
        for phrase, places in self.spoken.items():
            pages = []
            for p in places:
                page = p.split(".", 1)[0].lstrip("0")
                if page not in pages:
                    pages.append(page)
            out.append(f"arabic: {phrase} (page{'s' if len(pages) > 1 else ''} {', '.join(pages)})")
        return out


def _texts(page):
    for name in PROSE_FIELDS:
        value = getattr(page, name)
        if not value:
            continue
        if isinstance(value, str):
            yield name, value
        else:
            for i, text in enumerate(value):
                yield f"{name}[{i}]", text


def _shown(run: str) -> str:
    words = run.split()
    return " ".join(words[:SHOWN_WORDS]) + (" …" if len(words) > SHOWN_WORDS else "")


def check_text(text: str) -> tuple[list[str], list[str]]:
    """(the phrases the Arabic voice says, the Arabic the Urdu voice would say) for one text."""
    spoken = [_shown(run) for lang, run in arabic_phonemes.runs(text) if lang == "ar"]
    spoken += quoted_arabic.quoted(text)
    refused = []
    for lang, run in arabic_phonemes.runs(quoted_arabic.vowelled(text)):
        if lang == "ur":
            refused += [f"{a!r}" for a in quoted_arabic.leftovers(run)]
            continue
        try:
            arabic_phonemes.phonemes(run)
        except arabic_phonemes.ArabicError as e:
            refused.append(f"{_shown(run)!r} ({e})")
    return spoken, refused


def check(book) -> ProseArabic:
    found = ProseArabic()
    errors = Collector()
    for page in book.pages:
        short = page.file.rsplit("/", 1)[-1]
        for where, text in _texts(page):
            spoken, refused = check_text(text)
            for phrase in spoken:
                found.spoken.setdefault(phrase, []).append(f"{short} {where}")
            for phrase in refused:
                errors.errors.append(SourceError(
                    page.file, where, f"the Urdu voice would read the Arabic {phrase}: add the phrase with its "
                    "full vowelling to PHRASES in tools/content/quoted_arabic.py, or write it vowelled"))
    errors.check()
    return found
