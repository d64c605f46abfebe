"""Recited lines: the Quran checked against the reference text after mapping the two
orthographies, the supplications against the table of fixed texts, and the verse marks numbered."""

import json
import unittest

from fixture import TempDir, edit, make_assets

import quran_draft
from content import quran
from content.build import check, document_json
from content.errors import SourceError, SourceErrors

# Verses as the reference package writes them (Uthmani), for a reference small enough to read.
REFERENCE = {
    1: {7: "صِرَٰطَ ٱلَّذِينَ أَنۡعَمۡتَ عَلَيۡهِمۡ غَيۡرِ ٱلۡمَغۡضُوبِ عَلَيۡهِمۡ وَلَا ٱلضَّآلِّينَ"},
    93: {1: "وَٱلضُّحَىٰ"},
    103: {1: "وَٱلۡعَصۡرِ"},
    106: {2: "إِۦلَٰفِهِمۡ رِحۡلَةَ ٱلشِّتَآءِ وَٱلصَّيۡفِ"},
    109: {4: "وَلَآ أَنَا۠ عَابِدٞ مَّا عَبَدتُّمۡ"},
    111: {1: "تَبَّتۡ يَدَآ أَبِي لَهَبٖ وَتَبَّ"},
    112: {1: "قُلۡ هُوَ ٱللَّهُ أَحَدٌ", 2: "ٱللَّهُ ٱلصَّمَدُ", 3: "لَمۡ يَلِدۡ وَلَمۡ يُولَدۡ",
          4: "وَلَمۡ يَكُن لَّهُۥ كُفُوًا أَحَدُۢ"},
    2: {255: "ٱللَّهُ لَآ إِلَٰهَ إِلَّا هُوَ ٱلۡحَيُّ ٱلۡقَيُّومُۚ لَا تَأۡخُذُهُۥ سِنَةٞ وَلَا نَوۡمٞۚ"}
}

IKHLAS = ["قُلْ هُوَ اللّٰهُ اَحَدٌ ۝ اَللّٰهُ الصَّمَدُ",
          "لَمْ يَلِدْ وَلَمْ يُوْلَدْ ۝ وَلَمْ يَكُنْ لَّهٗ كُفُوًا اَحَدٌ"]
TAAWWUDH = "اَعُوْذُ بِاللّٰهِ مِنَ الشَّيْطٰنِ الرَّجِيْمِ"
THANA = "سُبْحَانَكَ اللّٰهُمَّ وَبِحَمْدِكَ وَتَبَارَكَ اسْمُكَ وَتَعَالٰى جَدُّكَ وَلَآ اِلٰهَ غَيْرُكَ"
DUAS = f'[taawwudh]\nname = "تعوذ"\ntext = "{TAAWWUDH}"\n\n[thana]\nname = "ثنا"\ntext = "{THANA}"\n'
P3 = "book/pages/003.toml"


def recitation(arabic, refs, roman=None, meaning=None):
    """The fields of a page's recitation, as TOML lines."""
    roman = roman if roman is not None else ["..."] * len(arabic)
    meaning = meaning if meaning is not None else ["..."] * len(arabic)
    return "".join(f"{key} = {json.dumps(values, ensure_ascii=False)}\n"
                   for key, values in (("arabic", arabic), ("roman", roman), ("meaning", meaning), ("refs", refs)))


class Book:
    """The fixture book with a recitation on its last page, a reference and a dua table."""

    def __init__(self, tmp, arabic, refs, **fields):
        self.assets = make_assets(tmp)
        (self.assets / "book" / "duas.toml").write_text(DUAS, encoding="utf-8")
        with open(self.assets / P3, "a", encoding="utf-8") as f:
            f.write(recitation(arabic, refs, **fields))
        self.reference = tmp / "quran.json"
        self.reference.write_text(json.dumps([
            {"id": s, "verses": [{"id": v, "text": t} for v, t in sorted(verses.items())]}
            for s, verses in REFERENCE.items()], ensure_ascii=False), encoding="utf-8")

    def check(self):
        return check(self.assets, self.reference)

    def refusals(self) -> str:
        try:
            self.check()
        except SourceErrors as e:
            return "\n".join(str(err) for err in e.errors)
        except SourceError as e:
            return str(e)
        raise AssertionError("the book was accepted")


def arabic_texts(src, symbols):
    """The Arabic lines of the fixture's recitation page, as the document shows them."""
    return [s["text"] for s in document_json(src, symbols)["symbols"] if s["class"].startswith("page_003_arabic")]


class OrthographyMapping(unittest.TestCase):
    # (what differs in writing, the book's Indo-Pak text, the reference's Uthmani text); each pair
    # is the same recitation, and must read alike.
    SAME = [
        ("alef wasla, small-khah sukun, hamza on alef", "قُلْ هُوَ اللّٰهُ اَحَدٌ", REFERENCE[112][1]),
        ("the name of Allah with and without its standing alef", "اَللّٰهُ الصَّمَدُ", REFERENCE[112][2]),
        ("long vowels with a sukun on the letter of length", "لَمْ يَلِدْ وَلَمْ يُوْلَدْ", REFERENCE[112][3]),
        ("inverted damma for small waw, tanween written with a small meem", "وَلَمْ يَكُنْ لَّهٗ كُفُوًا اَحَدٌ",
         REFERENCE[112][4]),
        ("standing fatha for fatha and superscript alef, alef with madda",
         "صِرَاطَ الَّذِيْنَ اَنْعَمْتَ عَلَيْهِمْ غَيْرِ الْمَغْضُوْبِ عَلَيْهِمْ وَلَا الضَّآلِّيْنَ",
         REFERENCE[1][7]),
        ("alef maksura under a standing fatha, wasla after wa-", "وَالضُّحٰى", REFERENCE[93][1]),
        ("wasla after wa- before a moon letter", "وَالْعَصْرِ", REFERENCE[103][1]),
        ("standing kasra for small yeh, madda", "اٖلٰفِهِمْ رِحْلَةَ الشِّتَآءِ وَالصَّيْفِ", REFERENCE[106][2]),
        ("open tanween, the alef of ana", "وَلَآ اَنَا عَابِدٌ مَّا عَبَدْتُّمْ", REFERENCE[109][4]),
        ("shadda of a word run into the next", "تَبَّتْ يَدَآ اَبِيْ لَهَبٍ وَّتَبَّ", REFERENCE[111][1]),
        ("waqf marks, tatweel, hamza with sukun",
         "اَللّٰهُ لَآ اِلٰهَ اِلَّا هُوَ ۚ اَلْحَيُّ الْقَيُّوْمُ ۚ لَا تَاْخُذُهٗ "
         "سِنَةٌ وَّلَا نَوْمٌ ۚ", REFERENCE[2][255]),
        ("the Indo-Pak's small high tah as a pause",
         "اَللّٰهُ لَآ اِلٰهَ اِلَّا هُوَ ؕ اَلْحَيُّ الْقَيُّوْمُ ؕ لَا تَاْخُذُهٗ "
         "سِنَةٌ وَّلَا نَوْمٌ ؕ", REFERENCE[2][255]),
        ("Farsi yeh and kaf for the Arabic letters", "قُلْ هُوَ اللّٰهُ اَحَدٌ".replace("ك", "ک"), REFERENCE[112][1]),
    ]

    # (what was changed, the book's text, the verse of surah 112 it should be, the letter at which
    # the first difference is shown)
    DIFFERENT = [
        ("a fatha for a kasra", "لَمْ يَلَدْ وَلَمْ يُوْلَدْ", 3, "ل"),
        ("a dropped shadda inside a word", "اَللّٰهُ الصَمَدُ", 2, "ص"),
        ("a long vowel read as a consonant", "لَمْ يَلِدْ وَلَمْ يُوَلَدْ", 3, "ي"),
        ("another letter", "قُلْ هُوَ اللّٰهُ اَهَدٌ", 1, "ه"),
        ("a tanween for a plain vowel", "اَللّٰهُ الصَّمَدٌ", 2, "د"),
        ("a hamza's vowel left out", "قُلْ هُوَ اللّٰهُ احَدٌ", 1, "ا"),
    ]

    def test_the_same_recitation_reads_alike_in_both_orthographies(self):
        for name, book, ref in self.SAME:
            with self.subTest(name):
                self.assertIsNone(quran.first_difference(book, ref))

    def test_a_changed_letter_or_vowel_is_found_where_it_stands(self):
        for name, book, verse, letter in self.DIFFERENT:
            with self.subTest(name):
                where = quran.first_difference(book, REFERENCE[112][verse])
                self.assertIsNotNone(where)
                self.assertEqual(book[where[0]], letter, f"the first difference is shown at {where}")


class QuranCheck(unittest.TestCase):
    def test_a_surah_in_the_indo_pak_orthography_passes_and_is_numbered_in_its_marks(self):
        with TempDir() as tmp:
            book = Book(tmp, IKHLAS, ["112:1-2", "112:3-4"])
            src, _, symbols = book.check()
            texts = arabic_texts(src, symbols)
        self.assertEqual(texts, ["قُلْ هُوَ اللّٰهُ اَحَدٌ\u00a0۝١ اَللّٰهُ الصَّمَدُ\u00a0۝٢",
                                 "لَمْ يَلِدْ وَلَمْ يُوْلَدْ\u00a0۝٣ وَلَمْ يَكُنْ لَّهٗ كُفُوًا اَحَدٌ\u00a0۝٤"])

    def test_part_of_a_verse_quoted_in_a_supplication_is_checked_word_for_word_and_not_numbered(self):
        with TempDir() as tmp:
            book = Book(tmp, ["اَللّٰهُ الصَّمَدُ", "قُلْ هُوَ"], ["112:2/1-2", "112:1/1-2"])
            src, _, symbols = book.check()
            texts = arabic_texts(src, symbols)
        self.assertEqual(texts, ["اَللّٰهُ الصَّمَدُ", "قُلْ هُوَ"])

    def test_one_verse_over_several_lines_is_checked_whole_and_numbered_on_its_last_line(self):
        with TempDir() as tmp:
            book = Book(tmp, ["اَللّٰهُ لَآ اِلٰهَ اِلَّا هُوَ ۚ اَلْحَيُّ الْقَيُّوْمُ ۚ",
                              "لَا تَاْخُذُهٗ سِنَةٌ وَّلَا نَوْمٌ ۚ"], ["2:255", "2:255"])
            src, _, symbols = book.check()
            texts = arabic_texts(src, symbols)
        self.assertNotIn(quran.MARK, texts[0])
        self.assertTrue(texts[1].endswith(quran.MARK + "٢٥٥"))

    # (what is wrong, the page's lines, their refs, what the refusal must say)
    FAULTS = [
        ("a changed vowel", [IKHLAS[0].replace("اَحَدٌ", "اَحِدٌ")], ["112:1-2"],
         ["003.toml", "arabic[0]", "112:1", "letter", "'ح'"]),
        ("a dropped word", ["قُلْ اللّٰهُ اَحَدٌ ۝ اَللّٰهُ الصَّمَدُ"], ["112:1-2"],
         ["arabic[0]", "112:1", "the reference reads"]),
        ("a wrong verse number", ["قُلْ هُوَ اللّٰهُ اَحَدٌ"], ["112:2"], ["arabic[0]", "112:2", "letter 1"]),
        ("fewer verses than the ref names", ["قُلْ هُوَ اللّٰهُ اَحَدٌ"], ["112:1-2"],
         ["arabic[0]", "holds 1 verse(s)", "names 2"]),
        ("a verse the reference lacks", ["قُلْ هُوَ اللّٰهُ اَحَدٌ"], ["112:9"], ["no verse 112:9"]),
        ("a verse cut short at the end", ["لَمْ يَلِدْ"], ["112:3"], ["ends early", "112:3"]),
        ("a verse mark inside a verse over two lines", ["اَللّٰهُ لَآ اِلٰهَ اِلَّا هُوَ ۝", "اَلْحَيُّ الْقَيُّوْمُ"],
         ["2:255", "2:255"], ["arabic[0]", "verse-end mark"]),
        ("a ref that is no verse", ["قُلْ هُوَ اللّٰهُ اَحَدٌ"], ["112"], ["refs[0]", "neither"]),
        ("a verse-end mark on part of a verse", ["قُلْ هُوَ ۝"], ["112:1/1-2"],
         ["arabic[0]", "carries no verse-end mark"]),
        ("part of a verse with a word too many", ["قُلْ هُوَ اللّٰهُ"], ["112:1/1-2"], ["arabic[0]", "112:1/1-2"]),
        ("a verse number typed by hand", ["قُلْ هُوَ اللّٰهُ اَحَدٌ ۝١ اَللّٰهُ الصَّمَدُ"], ["112:1-2"],
         ["arabic[0]", "digit '١'", "mark ۝ alone"]),
    ]

    def test_each_fault_fails_the_build_naming_page_line_and_letter(self):
        for name, arabic, refs, says in self.FAULTS:
            with self.subTest(name), TempDir() as tmp:
                message = Book(tmp, arabic, refs).refusals()
                for part in says:
                    self.assertIn(part, message)

    def test_every_line_needs_its_transliteration_meaning_and_ref(self):
        for key, fields in (("roman", {"roman": []}), ("meaning", {"meaning": ["...", "..."]})):
            with self.subTest(key), TempDir() as tmp:
                message = Book(tmp, [IKHLAS[0]], ["112:1-2"], **fields).refusals()
                self.assertIn(f"{key}: must have one entry per line of `arabic` (1)", message)

    def test_a_missing_reference_names_the_install_step(self):
        with TempDir() as tmp:
            book = Book(tmp, [IKHLAS[0]], ["112:1-2"])
            book.reference.unlink()
            message = book.refusals()
        self.assertIn("quran.json", message)
        self.assertIn("install-deps.sh", message)


class DuaCheck(unittest.TestCase):
    def test_lines_that_together_hold_whole_fixed_texts_pass(self):
        cases = [
            ("one text on one line", [THANA], ["dua"]),
            ("one text over two lines", [" ".join(THANA.split()[:4]), " ".join(THANA.split()[4:])], ["dua", "dua"]),
            ("two texts in a row", [TAAWWUDH, THANA], ["dua", "dua"]),
            ("a dua, a verse, a dua", [TAAWWUDH, "قُلْ هُوَ اللّٰهُ اَحَدٌ", THANA], ["dua", "112:1", "dua"]),
        ]
        for name, arabic, refs in cases:
            with self.subTest(name), TempDir() as tmp:
                Book(tmp, arabic, refs).check()

    # (what is wrong, the page's lines, what the refusal must say)
    FAULTS = [
        ("a dropped word", [THANA.replace(" وَتَبَارَكَ اسْمُكَ", " اسْمُكَ")],
         ["arabic[0]", "[thana]", "وَتَبَارَكَ"]),
        ("a text cut short", [THANA.rsplit(" ", 1)[0]], ["arabic[0]", "[thana]", "(the end of the lines)"]),
        ("a supplication the table lacks", ["رَبِّ زِدْنِيْ عِلْمًا"], ["arabic[0]", "none of the fixed texts"]),
        ("a fault on the second line of a run", [TAAWWUDH, THANA.replace("جَدُّكَ", "جَدُكَ")],
         ["arabic[1]", "[thana]"]),
    ]

    def test_a_supplication_not_whole_in_the_table_fails_naming_the_text(self):
        for name, arabic, says in self.FAULTS:
            with self.subTest(name), TempDir() as tmp:
                message = Book(tmp, arabic, ["dua"] * len(arabic)).refusals()
                for part in says:
                    self.assertIn(part, message)

    def test_a_supplication_quoting_a_verse_in_its_own_words_is_held_to_the_table_not_the_verse(self):
        # 112:1 without its "qul", as a supplication quotes a verse (the dua before slaughter quotes
        # 6:162 so): a "dua" line passes against its fixed text, and the same line given the verse's
        # ref is refused, so a quotation can never pass as the verse it departs from
        quoting = "هُوَ اللّٰهُ اَحَدٌ"
        cases = [("as a supplication", "dua", None),
                 ("as the verse", "112:1", "differs from the reference 112:1")]
        for name, ref, refused in cases:
            with self.subTest(name), TempDir() as tmp:
                book = Book(tmp, [quoting], [ref])
                with open(book.assets / "book" / "duas.toml", "a", encoding="utf-8") as f:
                    f.write(f'\n[quoting]\nname = "اقتباس"\ntext = "{quoting}"\n')
                if refused is None:
                    book.check()
                else:
                    self.assertIn(refused, book.refusals())


class DraftTool(unittest.TestCase):
    def test_the_indo_pak_draft_of_every_short_surah_reads_as_the_reference(self):
        # the draft tool and the check's reading of both orthographies agree over the last part
        # of the Quran, the surahs a primer teaches
        reference = quran.Reference.load(quran.REFERENCE)
        for (surah, verse), text in sorted(reference.verses.items()):
            if surah == 1 or surah >= 78:
                with self.subTest(f"{surah}:{verse}"):
                    self.assertIsNone(quran.first_difference(quran_draft.indopak(text), text))

    def test_the_draft_transliteration_joins_words_as_they_are_recited(self):
        cases = [
            ("بِسْمِ اللّٰهِ الرَّحْمٰنِ الرَّحِيْمِ", "Bismil laahir rahmaanir raheem"),
            ("قُلْ هُوَ اللّٰهُ اَحَدٌ", "Qul huwal laahu ahad"),
            ("وَالْعَصْرِ", "Wal'asr"),
            ("سُبْحَانَكَ اللّٰهُمَّ وَبِحَمْدِكَ وَتَبَارَكَ اسْمُكَ",
             "Subhaanakal laahumma wabihamdika watabaarakasmuk"),
            ("اِنَّا لِلّٰهِ وَاِنَّآ اِلَيْهِ رٰجِعُوْنَ", "Innaa lillaahi wa'innaa ilayhi raaji'oon"),
        ]
        for arabic, roman in cases:
            with self.subTest(roman):
                self.assertEqual(quran_draft.roman(arabic), roman)


class RecitationSizes(unittest.TestCase):
    # A recitation is never set smaller to fit its page: a long one keeps the style's sizes and
    # the page runs past the controls' band, to scroll (the fixture's page 3 is the last page,
    # which scrolls when long; a still page is refused instead, see test_sources).
    CASES = [
        ("one short line", [TAAWWUDH], 1, False),
        ("three long lines", [THANA] * 3, 2, True),
    ]

    def test_a_long_recitation_keeps_its_sizes_and_scrolls(self):
        for name, lines, meanings, scrolls in self.CASES:
            with self.subTest(name), TempDir() as tmp:
                book = Book(tmp, lines, ["dua"] * len(lines), meaning=[" ".join([THANA] * meanings)] * len(lines))
                src, composed, symbols = book.check()
                texts = [s for s in document_json(src, symbols)["symbols"] if s["class"].startswith("page_003_")]
                style = src.book.style
                sizes = {role: {s["size"] for s in texts if f"_{role}" in s["class"]}
                         for role in ("arabic", "roman", "meaning")}
                self.assertEqual(sizes, {"arabic": {style.arabic_size}, "roman": {style.roman_size},
                                         "meaning": {style.meaning_size}})
                # a page that fits ends at the band, one that scrolls runs past the stage here
                self.assertEqual(composed.heights[3] > 1334, scrolls, composed.heights[3])

    def test_a_recitation_set_below_its_minimum_is_refused(self):
        with TempDir() as tmp:
            book = Book(tmp, [TAAWWUDH], ["dua"])
            edit(book.assets / "book" / "book.toml", "[style]", "[style]\narabic_size = 40")
            with self.assertRaises(SourceErrors) as caught:
                book.check()
            self.assertIn("book/pages/003.toml: arabic: the text page_003_arabic", str(caught.exception))
            self.assertIn("is 40 units, below the 42 that a recitation's Arabic needs", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
