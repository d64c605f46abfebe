"""Fully vowelled Arabic -> phonemes for espeak-ng's Arabic voice (`espeak-ng -v ar`).

espeak-ng reads vowelled Arabic letter by letter and gets recitation wrong (it drops the vowel
after a shadda, keeps the lam of the sun letters, reads every alif), so we spell the phonemes
ourselves and hand them over in its phoneme notation, `[[...]]`. The rules are those of a careful
reading: shadda doubles, sukun closes the syllable, tanwin is a final n (assimilated where the
next word is written with a shadda, m before b where the text marks it), the article's lam
assimilates to a sun letter, hamzat al-wasl is silent inside speech and spoken at its start, a
long vowel before a silent wasl is shortened, the name Allah has a dark l after a and u, an a
after an emphatic letter is the voice's backed a, and at every stop (the line's end, an ayah's
end mark) the last vowel is dropped, -an becomes -a:, ta marbuta becomes h and a stopped q, t,
b, j or d bounces (qalqala). The tajweed a learner imitates is spelt out too: ra is heavy with
fatha or damma (or after them), light with kasra; the heavy letters back the a after them; a
doubled n or m (and n merged into m, n, w, y, or turned to m before b) is held with ghunna, the
vowel before it through the nose; a silent n before the fifteen letters of ikhfa is hidden, a
nasal murmur after a nasalised vowel; a madd is four counts before a hamza and six where it runs
into a sukun or shadda. The phonemes for these are ours (espeak/ph_arabic, compiled by
voice_data); espeak-ng's installed table lacks them.

Both the Arabic script used in Indo-Pakistani copies (small letters, alif with a vowel for a
hamza) and the Urdu forms of the shared letters are read.
"""

from __future__ import annotations

import hashlib
import re
import unicodedata
from dataclasses import dataclass, field
from pathlib import Path

# These rules, for the keys of cached speech: a change to them makes what they shaped again.
RULES = hashlib.sha256(Path(__file__).read_bytes()).hexdigest()[:16]

FATHA, DAMMA, KASRA = "\u064e", "\u064f", "\u0650"
FATHATAN, DAMMATAN, KASRATAN = "\u064b", "\u064c", "\u064d"
SUKUN, SHADDA, MADDA = "\u0652", "\u0651", "\u0653"
DAGGER_ALIF = "\u0670"        # a long a: written above a letter
SUBSCRIPT_ALIF = "\u0656"     # a long i: under a letter (Indo-Pakistani copies)
INVERTED_DAMMA = "\u0657"     # a long u: (Indo-Pakistani copies)
SMALL_WAW, SMALL_YA = "\u06e5", "\u06e6"
SMALL_HIGH_MEEM = "\u06e2"    # iqlab: the n before it is spoken m
HAMZA_ABOVE, HAMZA_BELOW = "\u0654", "\u0655"

SHORT = {FATHA: "a", DAMMA: "u", KASRA: "i"}
TANWIN = {FATHATAN: "a", DAMMATAN: "u", KASRATAN: "i"}
LONG_MARKS = {DAGGER_ALIF: "a", SUBSCRIPT_ALIF: "i", INVERTED_DAMMA: "u", SMALL_WAW: "u", SMALL_YA: "i"}
STOPS = {"\u06dd", "\u06d6", "\u06d7", "\u06d8", "\u06da", "\u06db", "\u06de", ".", "۔", "،", ",", "؛", ";", ":",
         "!", "?", "؟", "\u06e9", "\ufd3e", "\ufd3f"}
SKIP = {"\u0640", "\u200c", "\u200d", "\u200f", "\u200e", "\u06e1", "\u06ec", "\u06e0", "«", "»", "(", ")", "[", "]",
        '"', "'", "-", "\u2013", "\u2014"}

# espeak-ng's Arabic phonemes, one per letter; the Urdu forms of shared letters read alike.
CONSONANT = {
    "ء": "?", "أ": "?", "إ": "?", "ؤ": "?", "ئ": "?", "ب": "b", "ت": "t", "ة": "t", "ث": "T", "ج": "dZ",
    "ح": "H", "خ": "X", "د": "d", "ذ": "D", "ر": "R", "ز": "z", "س": "s", "ش": "S", "ص": "s[",
    "ض": "dH", "ط": "t[", "ظ": "Z", "ع": "A", "غ": "Q", "ف": "f", "ق": "q", "ك": "k", "ل": "l",
    "م": "m", "ن": "n", "ه": "h", "و": "w", "ي": "j", "ى": "j",
    "ک": "k", "ی": "j", "ہ": "h", "ۃ": "t", "ھ": "h", "ۂ": "h", "ے": "j",
}
ALIFS = {"ا", "ٱ", "آ"}
SUN = set("تثدذرزسشصضطظلن")
PREFIXES = set("وفبكل")       # one-letter words written onto the next: wa-, fa-, bi-, ka-, li-


class ArabicError(ValueError):
    pass


@dataclass
class Letter:
    char: str
    marks: set[str] = field(default_factory=set)


@dataclass
class Seg:
    """A phoneme: a consonant, or a vowel (`long` for a:, i:, u:)."""
    ph: str
    vowel: bool = False
    long: bool = False
    madd: bool = False     # a long vowel held longer still (a madda is written on it)
    counts: int = 2        # of a long vowel: 2, or 4 or 6 for a madd
    nasal: bool = False    # a vowel spoken through the nose (ghunna, ikhfa)
    ghunna: bool = False   # a consonant that an n turned into, keeping its ghunna


def _letters(word: str) -> list[Letter]:
    out: list[Letter] = []
    for ch in unicodedata.normalize("NFC", word):
        if ch in SKIP:
            continue
        if unicodedata.category(ch) == "Mn":
            if not out:
                continue
            if ch == HAMZA_ABOVE or ch == HAMZA_BELOW:
                out[-1].char = "أ" if out[-1].char in ALIFS else "ئ"
            else:
                out[-1].marks.add(ch)
        else:
            out.append(Letter(ch))
    return out


def _vowel_of(letter: Letter) -> str | None:
    for m, v in SHORT.items():
        if m in letter.marks:
            return v
    return None


def _article_at(letters: list[Letter], i: int) -> bool:
    """The alif at i begins the article al-: bare, at the word's start or after a one-letter prefix."""
    # copies often write the article's alif with the fatha it has where speech begins
    allowed = {FATHA} if i == 0 else set()
    if letters[i].char not in ("ا", "ٱ") or letters[i].marks & (set(SHORT) | {MADDA}) - allowed:
        return False
    if i + 1 >= len(letters) or letters[i + 1].char != "ل":
        return False
    lam = letters[i + 1]
    # al-layl, alladhi: the article's lam merged into the word's own, written once with a shadda
    if (set(SHORT) & lam.marks or set(TANWIN) & lam.marks) and SHADDA not in lam.marks:
        return False
    return i == 0 or (i == 1 and letters[0].char in PREFIXES)


class _Word:
    def __init__(self, text: str):
        self.text = text
        self.segs: list[Seg] = []
        self.wasl = False          # starts with a silent alif: joined to what comes before
        self.wasl_vowel = "a"      # what that alif says where speech starts with it
        self.stress = 0            # index into segs where the stressed syllable starts


def _word_segments(text: str) -> _Word:
    w = _Word(text)
    letters = _letters(text)
    segs = w.segs
    i = 0
    while i < len(letters):
        lt = letters[i]
        c = lt.char
        prev_vowel = segs[-1] if segs and segs[-1].vowel else None
        try:

            if c in ALIFS:
                if c == "آ":
                    if prev_vowel:
                        prev_vowel.long = True       # a madd on a long a (ad-daalliin)
                    else:
                        segs.append(Seg("?"))        # a hamza and a long a (aamana)
                        segs.append(Seg("a", True, True))
                    i += 1
                    continue
                v = _vowel_of(lt)
                seat = next((v for m, v in ((DAGGER_ALIF, "a"), (SUBSCRIPT_ALIF, "i"), (INVERTED_DAMMA, "u"))
                             if m in lt.marks), None)
                if seat:
                    # an alif carrying a small long vowel is a hamza and that vowel (aati, iilaaf): never silent
                    segs.append(Seg("?"))
                    segs.append(Seg(seat, True, True))
                elif i == 0 and _article_at(letters, 0):
                    w.wasl = True
                elif v is not None:
                    # an alif carrying a vowel is a hamza in these copies
                    segs.append(Seg("?"))
                    segs.append(Seg(v, True))
                elif i == 0:
                    w.wasl = True
                    w.wasl_vowel = "a" if _article_at(letters, 0) else "i"
                elif _article_at(letters, i):
                    pass   # wa-l-, bi-l-: the prefix's vowel carries on
                elif i + 1 < len(letters) and SUKUN in letters[i + 1].marks:
                    pass   # a wasl after a prefix (wa-jʿal): a long a is never followed by a closed syllable
                elif prev_vowel and prev_vowel.ph == "a":
                    prev_vowel.long = True
                # otherwise silent: after tanwin -an, or the plural's alif after -u:
                i += 1
                continue

            if c in ("و", "ي", "ى", "ی", "ے") and prev_vowel and not set(SHORT) & lt.marks \
                    and SHADDA not in lt.marks and not set(TANWIN) & lt.marks:
                long_for = {"و": "u"}.get(c, "i")
                if DAGGER_ALIF in lt.marks and prev_vowel.ph == "a":
                    prev_vowel.long = True           # a seat for the long a: (salawat, ala)
                    i += 1
                    continue
                if prev_vowel.ph == long_for:
                    prev_vowel.long = True
                    i += 1
                    continue
                if c == "و" and prev_vowel.long and prev_vowel.ph == "a" and not lt.marks:
                    i += 1                           # the silent seat after a long a: (salah, zakah)
                    continue
                if c in ("ى",) and prev_vowel.ph == "a":
                    prev_vowel.long = True           # alif maqsura
                    i += 1
                    continue
                # after fatha: a diphthong, the letter a consonant with sukun (falls through)

            ph = CONSONANT.get(c)
            if ph is None:
                raise ArabicError(f"{text!r}: {c!r} (U+{ord(c):04X}) is not an Arabic letter")
            # the article's lam before a sun letter (written with a shadda, or not) is not spoken
            if c == "ل" and SHADDA not in lt.marks and i >= 1 and _article_at(letters, i - 1) and i + 1 < len(letters):
                nxt = letters[i + 1]
                if SHADDA in nxt.marks or (nxt.char in SUN and SUKUN not in lt.marks):
                    if SHADDA not in nxt.marks:
                        nxt.marks.add(SHADDA)
                    i += 1
                    continue
            if c == "ل" and SHADDA not in lt.marks and not set(SHORT) & lt.marks and SUKUN not in lt.marks \
                    and i + 1 < len(letters) and letters[i + 1].char == "ل" and SHADDA in letters[i + 1].marks:
                i += 1       # the article's lam before the lam of Allah
                continue
            iqlab = c == "ن" and SMALL_HIGH_MEEM in lt.marks
            if iqlab:
                ph = "m"
            if c in ("ة", "ۃ"):
                ph = "t"
            count = 2 if SHADDA in lt.marks else 1
            if ph == "l" and count == 2 and _is_allah(letters, i):
                before = segs[-1].ph if segs and segs[-1].vowel else w.wasl_vowel if not segs else "a"
                if before != "i":
                    ph = "L"
            for _ in range(count):
                segs.append(Seg(ph, ghunna=iqlab))
            v = _vowel_of(lt)
            if v is not None:
                segs.append(Seg(v, True))
            for m, lv in LONG_MARKS.items():
                if m in lt.marks:
                    if v is not None and v == lv:
                        segs[-1].long = True
                    elif v is None:
                        segs.append(Seg(lv, True, True))
            for m, tv in TANWIN.items():
                if m in lt.marks:
                    segs.append(Seg(tv, True))
                    segs.append(Seg("n"))
            i += 1
        finally:
            # a madda over the letter of a long vowel holds it (la:, ad-da:llin, inni:)
            if (MADDA in lt.marks or (c == "آ" and prev_vowel is not None)) and segs and segs[-1].vowel \
                    and segs[-1].long:
                segs[-1].madd = True
    return w


def _is_allah(letters: list[Letter], i: int) -> bool:
    """The lam with a shadda of the name Allah (and Allahumma): a long a, then h, and the word ends or -umma."""
    rest = "".join(letter.char for letter in letters[i + 1:])
    lam = letters[i]
    long_a = DAGGER_ALIF in lam.marks or rest.startswith("ا")
    rest = rest.lstrip("ا")
    return long_a and rest in ("ه", "هم", "ہ", "ہم")


def _stress(segs: list[Seg]) -> int:
    """Where the stressed syllable starts: a superheavy last syllable, else a heavy penult, else
    the antepenult (classical reading)."""
    nuclei = [k for k, s in enumerate(segs) if s.vowel]
    if not nuclei:
        return 0
    starts = []
    for n, k in enumerate(nuclei):
        lo = nuclei[n - 1] + 1 if n else 0
        # one consonant before the vowel opens its syllable; the rest close the one before
        start = k - 1 if k - 1 >= lo and not segs[k - 1].vowel else k
        starts.append(start if n else 0)

    def weight(n: int) -> int:
        k = nuclei[n]
        end = starts[n + 1] if n + 1 < len(nuclei) else len(segs)
        coda = end - k - 1
        return (2 if segs[k].long else 1) + coda

    last = len(nuclei) - 1
    if weight(last) >= 3:
        return starts[last]
    if last >= 1 and weight(last - 1) >= 2:
        return starts[last - 1]
    if last >= 2:
        return starts[last - 2]
    return starts[0]


EMPHATIC = {"s[", "dH", "t[", "Z"}
HEAVY = EMPHATIC | {"q", "X", "Q", "R.", "L"}     # the letters that back the a after them
IKHFA = {"t", "T", "dZ", "d", "D", "z", "s", "S", "s[", "dH", "t[", "Z", "f", "q", "k"}
NASAL_VOWEL = {"a": "a~", "i": "i~", "u": "u~"}
# espeak-ng holds a vowel half a second at most: a madd is its first phoneme and silent holds
# (measured at the recitation's rate: 4 counts ~ 4.4, 6 ~ 5.8 of the voice's short vowel)
MADD_HOLDS = {4: 2, 6: 3}


def _tajweed(segs: list[Seg]) -> None:
    """The rules that look across letters and words, on one phrase's phonemes in order."""
    def vowel_at(k: int) -> Seg | None:
        return segs[k] if 0 <= k < len(segs) and segs[k].vowel else None

    for k, s in enumerate(segs):
        if s.vowel:
            if s.madd:
                after = segs[k + 1:k + 3]
                if after and after[0].ph == "?":
                    s.counts = 4                  # a hamza follows: muttasil, munfasil
                elif len(after) == 2 and not after[0].vowel and not after[1].vowel:
                    s.counts = 6                  # runs into a sukun or shadda: lazim
                else:
                    s.counts = 4
            continue
        nxt = segs[k + 1] if k + 1 < len(segs) else None
        before = vowel_at(k - 1)
        if s.ph == "R":
            s.ph = "R." if _heavy_r(segs, k) else "R"
        elif s.ph in ("n", "m") and nxt is not None and nxt.ph == s.ph or s.ghunna:
            if before and not before.long:
                before.nasal = True               # ghunna: a doubled n or m, idgham, iqlab
        elif s.ph == "n" and nxt is not None and nxt.ph in IKHFA:
            s.ph = "N~"                           # ikhfa: the n hidden
            if before and not before.long:
                before.nasal = True
        elif s.ph == "m" and nxt is not None and nxt.ph == "b":
            if before and not before.long:
                before.nasal = True               # ikhfa shafawi


def _heavy_r(segs: list[Seg], k: int) -> bool:
    j = k + 1
    while j < len(segs) and segs[j].ph == "R":
        j += 1                                    # a doubled r: its vowel comes after both
    if j < len(segs) and segs[j].vowel:
        return segs[j].ph != "i"
    # a silent r: by the vowel before it (a sakin y before it makes it light), but a kasra before
    # a heavy letter of the same word leaves it heavy (qirtas)
    p = k - 1
    if p >= 0 and segs[p].ph == "j":
        return False
    while p >= 0 and not segs[p].vowel:
        p -= 1
    if p < 0:
        return True
    if segs[p].ph == "i":
        return j < len(segs) and segs[j].ph in HEAVY
    return True


def _render(segs: list[Seg], stress: int | None) -> str:
    out = []
    for k, s in enumerate(segs):
        if stress is not None and k == stress and any(x.vowel for x in segs):
            out.append("'")
        ph = s.ph
        if ph == "a" and k and segs[k - 1].ph in HEAVY:
            ph = "a."    # the voice's backed a, after the heavy letters
        if s.vowel and s.long:
            if s.madd and s.counts > 2:
                # the first phoneme shows the madd's length, the holds after it (x0) are silent in IPA
                ph = f"{ph}{s.counts}" + f"{ph}0" * MADD_HOLDS[s.counts]
            else:
                ph += ":"
        elif s.vowel and s.nasal:
            ph = NASAL_VOWEL.get(ph[0], ph)
        out.append(ph)
    return "".join(out)


def _stop(word: _Word) -> None:
    """A stop after this word: its final short vowel goes, -an becomes -a:, ta marbuta is h."""
    segs = word.segs
    if len(segs) >= 2 and segs[-1].ph == "n" and segs[-2].vowel and not segs[-2].long \
            and word_ends_with_tanwin(word.text):
        tv = segs[-2].ph
        del segs[-1]
        if tv == "a":
            segs[-1].long = True
        else:
            del segs[-1]
    elif segs and segs[-1].vowel:
        is_pronoun = segs[-1].long and _ends_with(word.text, (INVERTED_DAMMA, SMALL_WAW, SUBSCRIPT_ALIF, SMALL_YA))
        if not segs[-1].long or is_pronoun:
            del segs[-1]
    letters = _letters(word.text)
    if letters and letters[-1].char in ("ة", "ۃ") and segs and segs[-1].ph == "t":
        segs[-1].ph = "h"
    elif segs and not segs[-1].vowel and segs[-1].ph in QALQALA:
        segs.append(Seg("@", True))   # qalqala: the stopped q, t, b, j, d bounce


QALQALA = {"q", "t[", "b", "dZ", "d"}


def word_ends_with_tanwin(text: str) -> bool:
    letters = _letters(text)
    for lt in reversed(letters):
        if set(TANWIN) & lt.marks:
            return True
        if lt.char not in ALIFS and lt.char != "ى":
            return False
    return False


def _ends_with(text: str, marks) -> bool:
    letters = _letters(text)
    return bool(letters) and bool(letters[-1].marks & set(marks))


def _phrases(arabic: str) -> list[list[str]]:
    phrases: list[list[str]] = [[]]
    token = ""
    for ch in arabic:
        if ch in STOPS or unicodedata.category(ch) == "Nd":
            if token:
                phrases[-1].append(token)
                token = ""
            if phrases[-1]:
                phrases.append([])
        elif ch.isspace():
            if token:
                phrases[-1].append(token)
                token = ""
        else:
            token += ch
    if token:
        phrases[-1].append(token)
    return [p for p in phrases if p]


def _phrase(words: list[str]) -> str:
    parsed = [_word_segments(t) for t in words]
    parsed = [w for w in parsed if w.segs or w.wasl]
    if not parsed:
        return ""
    # Join each word to the one before: a silent wasl takes the previous vowel, and a word that
    # opens on two consonants (the article's l, a doubled sun letter, an idgham written with a
    # shadda) hands the first back to close the syllable before; a final n merges into it.
    for n, w in enumerate(parsed):
        if n == 0:
            if w.wasl:
                w.segs[:0] = [Seg("?"), Seg(w.wasl_vowel, True)]
            continue
        prev = parsed[n - 1].segs
        if w.wasl and prev:
            if prev[-1].vowel:
                prev[-1].long = False
            else:
                prev.append(Seg("i", True))
            if prev[-1].ph == "i" and w.segs and w.segs[0].ph == "L":
                for s in w.segs[:2]:
                    s.ph = "l"      # Allah's l is light after i
    # Stress falls as in connected speech and stays where it was when the stop drops the ending.
    for w in parsed:
        w.stress = _stress(w.segs)
    _stop(parsed[-1])
    for n, w in enumerate(parsed):
        segs = w.segs
        if n and len(segs) >= 2 and not segs[0].vowel and not segs[1].vowel:
            prev = parsed[n - 1]
            geminate = segs[0].ph == segs[1].ph
            if geminate and prev.segs and prev.segs[-1].ph == "n" and not prev.segs[-1].vowel:
                # idgham: the n becomes the letter it merges into, with ghunna into m, n, w, y
                prev.segs[-1] = Seg(segs[0].ph, ghunna=segs[0].ph in ("m", "n", "w", "j"))
            else:
                prev.segs.append(Seg(segs[0].ph))
            del segs[0]
            w.stress = max(0, w.stress - 1)
    _tajweed([s for w in parsed for s in w.segs])
    return " ".join(r for r in (_render(w.segs, w.stress) for w in parsed) if r)


def phonemes(arabic: str) -> list[str]:
    """The phrases of a line, each in espeak-ng's Arabic phoneme notation (stops between them)."""
    return [p for p in (_phrase(words) for words in _phrases(arabic)) if p]


# Where espeak-ng speaks from its installed table, which has none of our tajweed phonemes: the
# nearest it has (it would drop an unknown phoneme without a word).
PLAIN = [(re.compile(r"(a\.|[aiu])[46](?:\1[0])+"), r"\1:\1:"), (re.compile(r"R\.a\."), "Ra"),
         (re.compile(r"R\."), "R"), (re.compile(r"N~"), "n"), (re.compile(r"([aiu])~"), r"\1")]


def plain(notation: str) -> str:
    for pattern, replacement in PLAIN:
        notation = pattern.sub(replacement, notation)
    return notation


def to_espeak(arabic: str, tajweed: bool = True) -> str:
    """Text for `espeak-ng -v ar` that speaks the vowelled line as written: with our phoneme
    table (voice_data), or `tajweed=False` with the installed one."""
    return ". ".join(f"[[{p if tajweed else plain(p)}]]" for p in phonemes(arabic))


# Urdu quotes Arabic in the same script; fully vowelled words are the Arabic.
ARABIC_MARKS = set(SHORT) | set(TANWIN) | {SUKUN, SHADDA, DAGGER_ALIF, SUBSCRIPT_ALIF, INVERTED_DAMMA, MADDA}


def is_vowelled(word: str) -> bool:
    letters = [c for c in word if unicodedata.category(c) == "Lo"]
    marks = sum(1 for c in word if c in ARABIC_MARKS)
    return len(letters) >= 1 and marks >= 2 and marks * 2 >= len(letters) or (len(letters) == 1 and marks >= 1)


def _short_and_marked(word: str) -> bool:
    letters = [c for c in word if unicodedata.category(c) == "Lo"]
    return len(letters) <= 2 and any(c in ARABIC_MARKS for c in word)


def runs(text: str) -> list[tuple[str, str]]:
    """The text cut into ("ur", ...) and ("ar", ...) runs: a run of vowelled words is Arabic, and
    so is a short word with a mark beside it (لَا, فِي: a letter of length carries none)."""
    out: list[tuple[str, str]] = []
    words = text.split()
    langs = []
    for word in words:
        has_letters = any(unicodedata.category(c) == "Lo" for c in word)
        if not has_letters and langs:
            langs.append(langs[-1])     # an ayah mark or a dash belongs with what it follows
        else:
            langs.append("ar" if is_vowelled(word.strip("«»\"'()[]،۔.,:؛!?؟")) else "ur")
    for order in (range(len(words)), range(len(words) - 1, -1, -1)):
        for k in order:
            if langs[k] == "ur" and _short_and_marked(words[k]) and \
                    any(0 <= j < len(words) and langs[j] == "ar" for j in (k - 1, k + 1)):
                langs[k] = "ar"
    for word, lang in zip(words, langs):
        if out and out[-1][0] == lang:
            out[-1] = (lang, out[-1][1] + " " + word)
        else:
            out.append((lang, word))
    return out
