"""Every page teaches in its own words: a paragraph may stand on two pages (a point carried over,
a reminder at a chapter's end), but a paragraph on more pages is padding, and it is refused."""

from __future__ import annotations

from dataclasses import dataclass

from .errors import SourceError, SourceErrors
from .sources import Book

MOST_PAGES = 2


@dataclass
class ParagraphCount:
    paragraphs: int     # every paragraph of `lines` and `more`, on every page
    distinct: int


def normalised(text: str) -> str:
    # Spacing is not wording: two copies that differ only in spaces are still one paragraph.
    return " ".join(text.split())


def paragraph_pages(book: Book) -> dict[str, list[int]]:
    pages: dict[str, list[int]] = {}
    for page in book.pages:
        for field in (page.lines, page.more):
            for text in field:
                on = pages.setdefault(normalised(text), [])
                if page.number not in on:
                    on.append(page.number)
    return pages


def check_own_text(book: Book) -> ParagraphCount:
    """Refuses, naming the pages, every paragraph that stands on more than MOST_PAGES pages."""
    pages = paragraph_pages(book)
    errors = []
    for text, on in pages.items():
        if len(on) > MOST_PAGES:
            first = book.pages[on[0] - 1]
            field = "lines" if text in (normalised(t) for t in first.lines) else "more"
            shown = text if len(text) <= 60 else text[:57] + "..."
            listed = ", ".join(str(n) for n in on)
            errors.append(SourceError(first.file, field, f"the paragraph \"{shown}\" stands on {len(on)} pages "
                                      f"({listed}); at most {MOST_PAGES} may share one: give each page its own text"))
    if errors:
        raise SourceErrors(errors)
    total = sum(len(p.lines) + len(p.more) for p in book.pages)
    return ParagraphCount(total, len(pages))
