"""Arabic quoted in the Urdu prose: recited by the Arabic voice from the table's vowelling, and
refused where it would reach the Urdu voice."""

import unittest

from fixture import ASSETS, TempDir, edit, make_assets

from content import arabic_phonemes, prose_arabic, quoted_arabic
from content.build import check
from content.errors import SourceErrors
from content.sources import load_sources


def voices(text):
    return arabic_phonemes.runs(quoted_arabic.vowelled(text))


class QuotedPhrases(unittest.TestCase):
    def test_the_phrases_the_urdu_voice_garbled_go_to_the_arabic_voice_vowelled(self):
        cases = [
            ("سب سے افضل ذکر لا الٰہ الا اللہ ہے۔",
             [("ur", "سب سے افضل ذکر"), ("ar", "لَآ اِلٰهَ اِلَّا اللّٰهُ"), ("ur", "ہے۔")]),
            ("اور کہیں: انا للہ وانا الیہ رٰجعون، یعنی",
             [("ur", "اور کہیں:"), ("ar", "اِنَّا لِلّٰهِ وَاِنَّآ اِلَيْهِ رٰجِعُوْنَ،"), ("ur", "یعنی")]),
            ("جواب میں لا حول ولا قوۃ الا باللہ کہیں۔",
             [("ur", "جواب میں"), ("ar", "لَا حَوْلَ وَلَا قُوَّةَ اِلَّا بِاللّٰهِ"), ("ur", "کہیں۔")]),
            ("یہ دعا سکھائی: اللہم انک عفو تحب العفو فاعف عنی۔",
             [("ur", "یہ دعا سکھائی:"), ("ar", "اَللّٰهُمَّ اِنَّكَ عَفُوٌّ تُحِبُّ الْعَفْوَ فَاعْفُ عَنِّيْ۔")]),
            # the parts of the kalima a page points at, and the longest phrase first
            ("جب اشہد ان لا الہ پر پہنچیں",
             [("ur", "جب"), ("ar", "اَشْهَدُ اَنْ لَّآ اِلٰهَ"), ("ur", "پر پہنچیں")]),
            # an entry keeps the Urdu between the Arabic words it quotes
            ("تو منی کی جگہ من کہہ کر",
             [("ur", "تو"), ("ar", "مِنِّيْ"), ("ur", "کی جگہ"), ("ar", "مِنْ"), ("ur", "کہہ کر")]),
            # a short word whose letter of length carries no mark stays with its phrase
            ("جیسے ربنا اٰتنا فی الدنیا حسنۃ۔", [("ur", "جیسے"), ("ar", "رَبَّنَآ اٰتِنَا فِي الدُّنْيَا حَسَنَةً۔")]),
        ]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(voices(text), expected)
                for lang, run in voices(text):
                    if lang == "ar":
                        self.assertTrue(arabic_phonemes.phonemes(run))

    def test_arabic_left_for_the_urdu_voice_is_found_and_urdu_is_not(self):
        cases = [
            # a supplication the table lacks, written unvowelled
            ("پھر یہ کہیں: اللہم تقبل منا۔", [], ["'اللہم تقبل'"]),
            # Arabic spelt with the Arabic letters (ه), which Urdu writes otherwise
            ("دعا میں عنها کہیں", [], ["'عنها'"]),
            # vowelled, but with a letter the front end cannot read
            ("پھر بِسْمِx اللّٰهِ پڑھیں۔", ["بِسْمِx اللّٰهِ"], ["'بِسْمِx اللّٰهِ' ('بِسْمِx': 'x' (U+0078) is not an Arabic letter)"]),
            # Urdu words that are also words of the table's phrases: chapters, mind, first, bring, took
            ("اس کے ابواب من پسند ہیں، اول لا کر لے لی۔", [], []),
            ("حضرت عائشہ رضی اللہ عنہا نے پوچھا", ["رضی اللہ عنہا"], []),
        ]
        for text, spoken, refused in cases:
            with self.subTest(text):
                self.assertEqual(prose_arabic.check_text(text), (spoken, refused))

    def test_the_build_refuses_naming_file_field_and_phrase_before_any_speech(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            edit(assets / "book" / "pages" / "002.toml", 'heading = "نماز کی اہمیت"', 'heading = "اللہم اغفر لنا"')
            edit(assets / "book" / "pages" / "003.toml", 'lines = ["اللہ ہماری نمازیں قبول فرمائے۔"]',
                 'lines = ["اللہ ہماری نمازیں قبول فرمائے۔", "مصیبت میں انا للہ کہیں۔"]')
            with self.assertRaises(SourceErrors) as e:
                check(assets)
        messages = [str(err) for err in e.exception.errors]
        self.assertEqual(len(messages), 2, messages)
        self.assertTrue(messages[0].startswith("assets/book/pages/002.toml: heading: the Urdu voice would read the "
                                               "Arabic 'اللہم اغفر'"), messages[0])
        self.assertTrue(messages[1].startswith("assets/book/pages/003.toml: lines[1]: the Urdu voice would read the "
                                               "Arabic 'انا للہ'"), messages[1])
        self.assertIn("tools/content/quoted_arabic.py", messages[1])

    def test_the_report_lists_each_phrase_with_its_pages(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            edit(assets / "book" / "pages" / "001.toml", "پھر تین بار کلی کریں۔", "پھر بسم اللہ پڑھ کر کلی کریں۔")
            edit(assets / "book" / "pages" / "003.toml", 'lines = ["اللہ ہماری نمازیں قبول فرمائے۔"]',
                 'lines = ["اللہ ہماری نمازیں قبول فرمائے۔", "بسم اللہ اور اَللّٰهُ اَكْبَرُ کہیں۔"]')
            found = prose_arabic.check(load_sources(assets).book)
        self.assertEqual(found.lines(), [
            "arabic in the prose: 3 quotations (2 phrases) spoken by the Arabic voice, none by the Urdu voice",
            "arabic: بسم اللہ (pages 1, 3)",
            "arabic: اَللّٰهُ اَكْبَرُ (page 3)",
        ])


class TheBook(unittest.TestCase):
    def test_the_book_quotes_no_arabic_for_the_urdu_voice(self):
        found = prose_arabic.check(load_sources(ASSETS).book)   # refuses what is left
        for phrase, page in [("انا للہ وانا الیہ رٰجعون", "011.toml"), ("لا حول ولا قوۃ الا باللہ", "097.toml"),
                             ("اللہم انک عفو تحب العفو فاعف عنی", "119.toml"), ("لا الٰہ الا اللہ", "165.toml"),
                             ("الا اللہ", "175.toml")]:
            with self.subTest(phrase):
                self.assertTrue(any(p.startswith(page) for p in found.spoken.get(phrase, [])), found.spoken.get(phrase))


if __name__ == "__main__":
    unittest.main()
