#!/usr/bin/env python3
"""Prints verses of the reference Quran rewritten in the book's Indo-Pak orthography, as a draft
for a page's `arabic` lines; a scholar reviews the draft, and the content build checks the result.

    python3 tools/quran_draft.py 112:1-4
"""

import argparse
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import orthography  # noqa: E402
from content.quran import REFERENCE, Reference, parse_ref  # noqa: E402


# Uthmani marks and their Indo-Pak writing, in the order they are applied.
RULES = [
    ("\u0652", "\u0000"),              # the Uthmani's silent-letter sukun: the letter stays bare
    ("\u06e0", ""),                    # small rectangular zero: a bare alef
    ("\u0640\u0654\u064e\u0627", "\u0627\u0670"),  # hamza, fatha and alef on a tatweel: alef, standing fatha
    ("\u0640\u0654", "\u0626"),        # hamza on a tatweel: on a yeh seat
    ("\u0640", ""),                    # tatweel
    ("\u0671", "\u0627"),              # alef wasla: a bare alef
    ("\u0623\u0653", "\u0627\u0670"),  # hamza and madda: alef with standing fatha
    ("\u0623\u06e1", "\u0627\u0652"),  # a hamza with sukun: alef with sukun
    ("\u0623", "\u0627"), ("\u0625", "\u0627"),  # hamza on alef: the alef carries the vowel
    ("\u06e1", "\u0652"),              # small khah: sukun
    ("\u0656", "\u064d"), ("\u0657", "\u064b"), ("\u065e", "\u064c"),   # open tanween
    ("\u064f\u06e5", "\u0657"),        # damma and small waw: inverted damma
    ("\u0650\u06e6", "\u0656"),        # kasra and small yeh: standing kasra
    ("\u06e5", "\u0657"), ("\u06e6", "\u0656"), ("\u06e7", "\u0656"),
    ("\u064e\u0670", "\u0670"),        # fatha and superscript alef: standing fatha
    ("\u06de", ""), ("\u06e9", ""),    # rub el hizb, place of sajdah
    # a vowel with a small meem is the Uthmani's tanween before a ba: plain tanween
    ("\u064e\u06e2", "\u064b"), ("\u064f\u06e2", "\u064c"), ("\u0650\u06e2", "\u064d"), ("\u0650\u06ed", "\u064d"),
]


def indopak(text: str) -> str:
    # a waw that only seats a standing alef: the standing fatha goes onto the letter before it
    text = re.sub("\u064e\u0648\u0670", "\u0670\u0648", text)
    # hamza, fatha and a bare alef: an alef with a standing fatha
    text = re.sub("\u0621\u064e\u0627(?![\u064b-\u0652\u0670\u0653])", "\u0627\u0670", text)
    for a, b in RULES:
        text = text.replace(a, b)
    text = re.sub("\u0644\u0644\u0651\u064e?\u0647", "\u0644\u0644\u0651\u0670\u0647", text)  # the name of Allah
    # a fatha and an alef maksura with a superscript alef: the standing fatha moves onto the letter
    text = re.sub("\u064e(\u0649)\u0670", "\u0670\\1", text)
    text = re.sub("\u064e(\u0649)(?=[\\s\u06d6-\u06dc]|$)", "\u064e\\1", text)
    # letters of length carry a sukun in the Indo-Pak
    text = re.sub("(\u064f)(\u0648)(?![\u064b-\u0652\u0670\u0000])", "\\1\\2\u0652", text)
    text = re.sub("(\u0650)(\u064a)(?![\u064b-\u0652\u0670\u0000])(?! \u0627[^\u064b-\u0652\u0670])",
                  "\\1\\2\u0652", text)
    # a noon or meem read hidden into the next letter: the Indo-Pak writes its sukun
    text = re.sub("([\u0646\u0645])(?=[\u0621-\u064a \u06e2])", "\\1\u0652", text)
    # the plural's waw before a wasla is shortened in the flow: no sukun on it
    text = re.sub("\u064f\u0648\u0652(\u0627\u0000? \u0627[^\u064b-\u0652\u0670])", "\u064f\u0648\\1", text)
    # a word's last consonant, read with a pause, carries its sukun, and so does one merged into the
    # next letter (the dal of abadttum); only the lam of al- stays bare before the letter it joins
    text = re.sub("([\u0628-\u0643\u0645-\u0647\u0621])(?=\\s|$|[\u0621-\u064a])", "\\1\u0652", text)
    # a verse that begins with al- begins its wasla with the fatha it is read with after a pause
    text = re.sub("^\u0627\u0644", "\u0627\u064e\u0644", text)
    return text.replace("\u0000", "")


ROMAN = {
    "ب": "b", "ت": "t", "ث": "s", "ج": "j", "ح": "h", "خ": "kh", "د": "d", "ذ": "z", "ر": "r", "ز": "z",
    "س": "s", "ش": "sh", "ص": "s", "ض": "z", "ط": "t", "ظ": "z", "ع": "'", "غ": "gh", "ف": "f", "ق": "q",
    "ك": "k", "ل": "l", "م": "m", "ن": "n", "ه": "h", "و": "w", "ي": "y", "ة": "t", "ʾ": "",
    "a": "a", "i": "i", "u": "u", "ā": "aa", "ī": "ee", "ū": "oo", "an": "an", "in": "in", "un": "un",
}
SUN = set("تثدذرزسشصضطظلن")


def roman(text: str) -> str:
    """A draft Roman-Urdu reading of vowelled Arabic as it is recited: words joined where the
    wasla joins them, the last word read with a pause."""
    out: list[str] = []
    last_sounds: list[str] = []
    for word in text.split():
        sounds = [s for s, _ in orthography.sounds(word, orthography.INDOPAK)]
        if not sounds:
            continue
        # inside a word, the wasla of al- after wa, fa, bi, li: the lam is said, or runs into a sun letter
        for n in range(1, len(sounds) - 3):
            if sounds[n] == "~" and sounds[n + 1] == "ل":
                sun = sounds[n + 2] == sounds[n + 3] and sounds[n + 2] in SUN
                sounds[n:n + 2] = [] if sun else ["ل"]
                break
        last_sounds = sounds
        joined = sounds[0] == "~" and bool(out)
        if sounds[0] == "~":
            sounds = sounds[1:] if joined else ["a" if sounds[1:2] == ["ل"] else "i"] + sounds[1:]
        if sounds[:1] == ["ل"] and len(sounds) > 2 and sounds[1] == sounds[2] and sounds[1] in SUN and joined:
            sounds = sounds[1:]          # the lam of al- runs into a sun letter
        start = 1 if sounds[:1] == ["ʾ"] else 0
        if sounds[start:start + 2] == ["a", "ل"] and len(sounds) > start + 3 \
                and sounds[start + 2] == sounds[start + 3] and sounds[start + 2] in SUN:
            sounds = ["a"] + sounds[start + 2:]
        # a hamza after the lam of al- is only its vowel: al-insan, not al-'insan
        sounds = [x for n, x in enumerate(sounds)
                  if not (x == "ʾ" and n > 0 and sounds[n - 1] == "ل" and (n == 1 or sounds[n - 2] in ("~", "a")))]
        w = "".join(ROMAN.get(s, "") if s != "ʾ" or n == 0 else "'" for n, s in enumerate(sounds))
        w = re.sub(r"(.)\1\1", r"\1\1", w)     # the lam of al- before the doubled lam of Allah
        w = w.replace("''", "'")                # a doubled 'ain is written once
        if joined and w:
            # the word's first consonant is said with the word before it, whose long vowel shortens
            for long, short in (("aa", "a"), ("ee", "i"), ("oo", "u")):
                if out[-1].endswith(long):
                    out[-1] = out[-1][: -len(long)] + short
                    break
            first = 2 if w[:2] in ("sh", "kh", "gh") else 1
            if sounds[0] != "ل" and w[first:first + 1] not in ("a", "i", "u", "e", "o", w[:1]):
                out[-1] += w       # a word that begins with two consonants is said as one with it
                continue
            out[-1] += w[:first]
            w = w[first:]
        out.append(w)
    if out and last_sounds:
        # the pause at the end: a final short vowel or tanween is not read, a teh marbuta is h
        tail = last_sounds[-1]
        word = out[-1]
        if tail in ("an",) and last_sounds[-2:-1] != ["ة"]:
            out[-1] = word[:-2] + "aa"
        elif tail in ("a", "i", "u", "an", "in", "un"):
            word = word[: -len(tail)]
            out[-1] = word[:-1] + "h" if last_sounds[-2:-1] == ["ة"] else word
    text = " ".join(w for w in out if w)
    return text[:1].upper() + text[1:]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ref", help="S:V or S:V-W")
    parser.add_argument("--reference", type=Path, default=REFERENCE)
    args = parser.parse_args()
    ref = parse_ref(args.ref)
    reference = Reference.load(args.reference)
    for v in range(ref.first, ref.last + 1):
        text = reference.verse(ref.surah, v)
        if text is None:
            sys.exit(f"the reference has no verse {ref.surah}:{v}")
        draft = indopak(text)
        print(f"{ref.surah}:{v}\t{draft}\t{roman(draft)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
