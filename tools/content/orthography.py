"""Reading vowelled Arabic as what is written to be recited: letters, vowels and lengths.

The book writes the Quran in the Indo-Pak orthography; the reference text is Uthmani. The two
mark the same recitation differently (a sukun that is a small khah, a silent letter that is a
sukun, open tanween that is a subscript alef, a wasla, the name of Allah with or without its
standing alef), so neither is compared as code points. Each side is read by its own rules into
one sequence of sounds, and the sequences are compared. Marks that do not change a letter or a
vowel (waqf signs, the verse-end mark, tatweel, maddah, small meem of iqlab) are dropped.

A sound is a text (a letter, a vowel, "ā" for a long vowel, "ʾ" for a hamza, "~" for a wasla
that takes any vowel or none) with the index of the character it came from, so a difference
can be shown in the author's own text.
"""

from __future__ import annotations

from dataclasses import dataclass

INDOPAK = "indopak"
UTHMANI = "uthmani"

FATHA, DAMMA, KASRA = "\u064e", "\u064f", "\u0650"
SHADDA, SUKUN = "\u0651", "\u0652"
DAGGER = "\u0670"
ALEF, WASLA = "\u0627", "\u0671"
WAW, YEH, MAKSURA, FARSI_YEH = "\u0648", "\u064a", "\u0649", "\u06cc"

VOWELS = {FATHA: "a", DAMMA: "u", KASRA: "i"}
TANWEEN = {"\u064b": "an", "\u064c": "un", "\u064d": "in"}

# Letters written differently for the same sound: Farsi yeh and kaf, Urdu heh, hamza seats.
LETTERS = {
    "\u06a9": "\u0643", "\u06c1": "\u0647", "\u06be": "\u0647", "\u06c3": "\u0629",
    "\u0623": "ʾ", "\u0625": "ʾ", "\u0624": "ʾ", "\u0626": "ʾ", "\u0621": "ʾ",
}

# Small fatha, damma and kasra: the vowels themselves.
SMALL_VOWELS = {"\u0618": FATHA, "\u0619": DAMMA, "\u061a": KASRA}

# Marks of the written page that are not letters or vowels.
DROPPED = set(
    "\u0640"                       # tatweel
    "\u06e4"                       # small high madda: lengthening shown, not a letter
    "\u06d6\u06d7\u06d8\u06d9\u06da\u06db\u06dc"  # waqf signs
    "\u0610\u0611\u0612\u0613\u0614\u0615\u0616\u0617"  # the Indo-Pak's small high signs (ؕ)
    "\u06e3"                       # small low seen
    "\u06dd\u06de\u06e9"           # verse end, rub el hizb, place of sajdah
    "\u06e8"                       # small high noon
    "\u06ea\u06eb\u06ec"           # small stops
    "\u200c\u200d\u200e\u200f\u2009"
    "0123456789\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"
    "\u06f0\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6\u06f7\u06f8\u06f9"
)


def side_marks(side: str) -> dict[str, str]:
    """The marks that differ by orthography: what each one means on this side."""
    if side == UTHMANI:
        return {
            "\u06e1": "sukun",        # small high dotless head of khah
            SUKUN: "silent",          # a round sukun marks a letter that is not read
            "\u06df": "silent", "\u06e0": "bare",
            "\u0656": "in", "\u0657": "an", "\u065e": "un",   # open tanween
            "\u06e5": "long-u", "\u06e6": "long-i", "\u06e7": "long-i",  # small waw, small yeh
            "\u0654": "hamza", "\u0655": "hamza",
            "\u065c": "dropped",
            "\u06e2": "iqlab", "\u06ed": "iqlab",
        }
    return {
        SUKUN: "sukun", "\u06e1": "sukun",
        "\u0656": "long-i",           # standing kasra
        "\u0657": "long-u",           # inverted damma
        "\u0654": "hamza", "\u0655": "hamza",
        "\u06e2": "iqlab", "\u06ed": "iqlab",
    }


@dataclass
class Cluster:
    """One written letter with the marks above and below it."""
    letter: str
    index: int
    marks: list[str]
    word_start: bool


def clusters(text: str, side: str) -> list[Cluster]:
    meaning = side_marks(side)
    out: list[Cluster] = []
    word_start = True
    for i, ch in enumerate(text):
        ch = SMALL_VOWELS.get(ch, ch)
        if ch.isspace():
            word_start = True
            continue
        if ch in DROPPED:
            continue
        if ch == "\u0622":               # alef with madda: an alef and its madda
            out.append(Cluster(ALEF, i, ["madda"], word_start))
            word_start = False
            continue
        if ch == "\u0653":
            if out:
                out[-1].marks.append("madda")
            continue
        is_mark = ch in VOWELS or ch in TANWEEN or ch in (SHADDA, DAGGER) or ch in meaning
        if is_mark:
            if not out:
                continue
            kind = meaning.get(ch, ch)
            if kind == "dropped":
                continue
            if kind == "hamza":
                # a hamza written above a seat (tatweel or yeh in the Uthmani) is the letter hamza
                out.append(Cluster("ʾ", i, [], False))
                continue
            out[-1].marks.append(kind)
            continue
        out.append(Cluster(ch, i, [], word_start))
        word_start = False
    return out


def is_allah(cs: list[Cluster], k: int) -> bool:
    """The lam of the name of Allah (and of allahumma), doubled, before its heh."""
    c = cs[k]
    return (c.letter == "\u0644" and SHADDA in c.marks and k > 0 and cs[k - 1].letter == "\u0644"
            and k + 1 < len(cs) and cs[k + 1].letter == "\u0647")


def unread_waw(cs: list[Cluster], k: int) -> bool:
    """The bare waw of ulaika, ulu, uli (after a hamza with damma, before the lam) is not read."""
    return (0 < k < len(cs) - 1 and cs[k - 1].letter in (ALEF, "\u0623") and DAMMA in cs[k - 1].marks
            and cs[k + 1].letter == "\u0644")


def joins_on(nxt: Cluster | None, marks: list[str]) -> bool:
    """A bare alef inside a word (after wa-, fa-, bi-) is a wasla when the letter after it has no
    vowel of its own (the lam of al-, the first letter of an imperative) or is doubled (al-ladhi,
    ittaqa: a long a before a doubled letter is always written with madda); before a vowelled
    letter it lengthens the fatha before it."""
    if nxt is None or nxt.word_start or "madda" in marks:
        return False
    own = [m for m in nxt.marks if m != "bare"]
    if own in ([], ["sukun"]) and nxt.letter not in (ALEF, WAW, YEH):
        return True
    return SHADDA in nxt.marks


def sounds(text: str, side: str) -> list[tuple[str, int]]:
    """The recitation a vowelled text writes, one sound a step, each with its source index."""
    cs = clusters(text, side)
    out: list[tuple[str, int]] = []

    def last() -> str:
        return out[-1][0] if out else ""

    def lengthen(index: int) -> None:
        # a short vowel followed by its letter of length (or a standing mark) is one long vowel
        out[-1] = (LONG.get(out[-1][0], out[-1][0]), index)

    for k, c in enumerate(cs):
        letter = LETTERS.get(c.letter, c.letter)
        marks = [m for m in c.marks if m != "bare" and (m != "madda" or letter in (ALEF, WASLA, "ʾ"))]
        if "silent" in marks:
            continue
        if "iqlab" in marks:
            # a small meem after a vowel writes its tanween (to be read as m); after a sukun, it
            # only says how the noon is read
            marks = [TANWEEN_OF.get(m, m) for m in marks if m != "iqlab"]
        vowels = [m for m in marks if m in VOWELS or m in TANWEEN or m in OPEN_TANWEEN]
        nxt = cs[k + 1] if k + 1 < len(cs) else None
        if c.letter in ("\u0623", "\u0625") and not vowels and "madda" in marks:
            out.append(("ʾ", c.index))           # hamza with madda: ʾā
            out.append(("ā", c.index))
            continue
        if letter in (ALEF, WASLA):
            longs = [m for m in marks if m in ("long-i", "long-u")]
            if vowels and letter != WASLA:
                out.append(("ʾ", c.index))       # an alef that carries a vowel is a hamza
                add_vowels(out, vowels, c.index)
            elif marks == ["sukun"]:
                out.append(("ʾ", c.index))       # the Indo-Pak's alef with a sukun: a hamza
            elif DAGGER in marks or longs or (c.word_start and "madda" in marks):
                out.append(("ʾ", c.index))       # ʾā, ʾī, ʾū: a hamza with a long vowel
                out.append(({"long-i": "ī", "long-u": "ū"}.get(longs[0], "ā") if longs else "ā", c.index))
            elif letter == WASLA or c.word_start or joins_on(nxt, marks):
                out.append(("~", c.index))       # a wasla: read with a vowel or not at all
            elif last() == "a":
                lengthen(c.index)
            # otherwise silent: the alef after fathatan or after the waw of a plural
            continue
        if letter in (WAW, YEH, MAKSURA, FARSI_YEH) and not vowels and SHADDA not in marks:
            own = "u" if letter == WAW else "i"
            seat = side == UTHMANI or letter == MAKSURA
            if DAGGER in marks and seat and last() in ("a", "ā", "an"):
                # the seat of a standing alef is read as a long a
                if last() == "a":
                    lengthen(c.index)
                elif last() != "ā":
                    out.append(("ā", c.index))
                continue
            if last() == own and marks in ([], ["sukun"]):
                if side == INDOPAK and letter == WAW and not marks and unread_waw(cs, k):
                    continue
                lengthen(c.index)
                continue
            final = k + 1 == len(cs) or cs[k + 1].word_start
            if letter in (MAKSURA, FARSI_YEH) and final and not marks:
                if last() == "a":
                    lengthen(c.index)
                continue                        # an alef maksura after a long a or tanween
            if not marks and last() in ("ā", "ū", "ī", "an", "in", "un"):
                continue                        # written, not read
        if letter in (MAKSURA, FARSI_YEH):
            letter = YEH
        out.append((letter, c.index))
        if SHADDA in marks and not c.word_start:
            # a shadda on a word's first letter only shows how the word before it runs in
            out.append((letter, c.index))
        if is_allah(cs, k) and (FATHA in marks or DAGGER in marks):
            out.append(("ā", c.index))          # the name of Allah, with or without its standing alef
            continue
        if DAGGER in marks:
            out.append(("ā", c.index))          # a fatha and a standing alef, or a standing fatha
            continue
        add_vowels(out, vowels, c.index)
        for m in marks:
            if m in ("long-u", "long-i"):
                short = m[-1]
                if last() == short:
                    lengthen(c.index)
                else:
                    out.append((LONG[short], c.index))
    return out


LONG = {"a": "ā", "u": "ū", "i": "ī"}
TANWEEN_OF = {FATHA: "\u064b", DAMMA: "\u064c", KASRA: "\u064d"}
OPEN_TANWEEN = ("in", "an", "un")


def add_vowels(out, vowels, index) -> None:
    for m in vowels:
        out.append((VOWELS.get(m) or TANWEEN.get(m) or m, index))
