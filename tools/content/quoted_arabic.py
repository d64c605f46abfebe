"""Arabic phrases that Urdu prose quotes without vowel marks, and how they are recited.

Urdu writes the formulas of the prayer in its own unvowelled spelling (بسم اللہ, صلی اللہ علیہ
وسلم); the Urdu voice reads them as Urdu and gets them wrong. For speech only, the narration puts
the fully vowelled phrase in their place, which the Arabic voice then recites. The page's text is
not changed. Longer phrases are matched first, whole words only.
"""

from __future__ import annotations

import re

PHRASES = {
    "بسم اللہ الرحمن الرحیم": "بِسْمِ اللّٰهِ الرَّحْمٰنِ الرَّحِيْمِ",
    "بسم اللہ": "بِسْمِ اللّٰهِ",
    "صلی اللہ علیہ وسلم": "صَلَّى اللّٰهُ عَلَيْهِ وَسَلَّمَ",
    "اللہ اکبر": "اَللّٰهُ اَكْبَرُ",
    "سمع اللہ لمن حمدہ": "سَمِعَ اللّٰهُ لِمَنْ حَمِدَهٗ",
    "ربنا لک الحمد": "رَبَّنَا لَكَ الْحَمْدُ",
    "سبحان ربی العظیم": "سُبْحَانَ رَبِّيَ الْعَظِيْمِ",
    "سبحان ربی الاعلیٰ": "سُبْحَانَ رَبِّيَ الْاَعْلٰى",
    "حی علی الصلوٰۃ": "حَيَّ عَلَى الصَّلٰوةِ",
    "حی علی الفلاح": "حَيَّ عَلَى الْفَلَاحِ",
    "الصلوٰۃ خیر من النوم": "اَلصَّلٰوةُ خَيْرٌ مِّنَ النَّوْمِ",
    "السلام علیکم ورحمۃ اللہ": "اَلسَّلَامُ عَلَيْكُمْ وَرَحْمَةُ اللّٰهِ",
    "السلام علیکم": "اَلسَّلَامُ عَلَيْكُمْ",
    "الحمد للہ": "اَلْحَمْدُ لِلّٰهِ",
    "سبحان اللہ": "سُبْحَانَ اللّٰهِ",
    "رضی اللہ عنہ": "رَضِيَ اللّٰهُ عَنْهُ",
    "علیہ السلام": "عَلَيْهِ السَّلَامُ",
}

# signs that stand for a phrase, written onto the word before them (محمدﷺ)
SIGNS = {"ﷺ": PHRASES["صلی اللہ علیہ وسلم"]}

_EDGE = r"(?=$|[\s،۔.,:;؛!?؟»)\]\"'])"
_PATTERN = re.compile("|".join([rf"(?<!\S){re.escape(p)}{_EDGE}" for p in sorted(PHRASES, key=len, reverse=True)]
                               + [re.escape(s) for s in SIGNS]))


def vowelled(text: str) -> str:
    """The text as it is to be spoken: quoted formulas in their vowelled Arabic."""
    return _PATTERN.sub(lambda m: f" {SIGNS[m.group(0)]} " if m.group(0) in SIGNS else PHRASES[m.group(0)], text)
