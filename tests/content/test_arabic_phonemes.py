"""The pronunciation of vowelled Arabic: words and lines against the phonemes of a careful reading.

Expected phonemes are espeak-ng's Arabic notation with the phonemes of our table (espeak/ph_arabic):
? hamza, A ain, H ha, X kha, Q ghain, T tha, D dhal, S shin, dZ jim, s[ t[ dH Z the emphatics (sad,
ta, dad, za), R. the heavy r and R the light, a. the backed a after the heavy letters, L the dark l
of Allah, j ya, a: i: u: long vowels, a4a0a0 a madd of four counts and a6a0a0a0 of six, a~ i~ u~
the nasalised vowels of ghunna and ikhfa, N~ the hidden n of ikhfa, @ the bounce of qalqala, '
before the stressed syllable, phrases joined by ". " at a stop.
"""

import shutil
import subprocess
import sys
import unittest

from fixture import REPO

sys.path.insert(0, str(REPO / "tools"))
from content.arabic_phonemes import ArabicError, phonemes, runs, to_espeak  # noqa: E402
from content.quoted_arabic import PHRASES, vowelled  # noqa: E402

# (what it shows, the vowelled Arabic, the phonemes of each phrase)
LINES = [
    ("basmala", "بِسْمِ اللّٰهِ الرَّحْمٰنِ الرَّحِيْمِ", ["'bismil 'la:hiR. R.a.H'ma:niR. R.a.'Hi:m"]),
    ("taawwudh", "اَعُوْذُ بِاللّٰهِ مِنَ الشَّيْطٰنِ الرَّجِيْمِ",
     ["?a'Au:Du bil'la:hi 'minaS Saj't[a.:niR. R.a.'dZi:m"]),
    ("fatiha 1-3", "اَلْحَمْدُ لِلّٰهِ رَبِّ الْعٰلَمِيْنَ ۝ الرَّحْمٰنِ الرَّحِيْمِ ۝ مٰلِكِ يَوْمِ الدِّيْنِ",
     ["?al'Hamdu lil'la:hi 'R.a.bbil Aa:la'mi:n", "?aR.R.a.H'ma:niR. R.a.'Hi:m", "'ma:liki 'jawmid 'di:n"]),
    ("fatiha 4-5", "اِيَّاكَ نَعْبُدُ وَاِيَّاكَ نَسْتَعِيْنُ ۝ اِهْدِنَا الصِّرَاطَ الْمُسْتَقِيْمَ",
     ["?ij'ja:ka 'naAbudu wa?ij'ja:ka nasta'Ai:n", "'?ihdinas[ s[i'R.a.:t[a.l musta'qi:m"]),
    ("fatiha 6-7", "صِرَاطَ الَّذِيْنَ اَنْعَمْتَ عَلَيْهِمْ غَيْرِ الْمَغْضُوْبِ عَلَيْهِمْ وَلَا الضَّآلِّيْنَ",
     ["s[i'R.a.:t[a.l la'Di:na ?an'Aamta Aa'lajhim 'Qa.jRil maQ'dHu:bi Aa'lajhim 'waladH dHa.6a.0a.0a.0l'li:n"]),
    ("tashahhud 1", "اَلتَّحِيَّاتُ لِلّٰهِ وَالصَّلَوٰتُ وَالطَّيِّبٰتُ",
     ["?attaHij'ja:tu lil'la:hi was[s[a.'la:tu wat[t[a.jji'ba:t"]),
    ("tashahhud 2", "اَلسَّلَامُ عَلَيْكَ اَيُّهَا النَّبِيُّ وَرَحْمَةُ اللّٰهِ وَبَرَكَاتُهٗ",
     ["?assa'la:mu Aa'lajka '?ajjuha~n na'bijju wa'R.a.HmatuL 'La.:hi wabaR.a.'ka:tuh"]),
    ("tashahhud 3", "اَلسَّلَامُ عَلَيْنَا وَعَلٰى عِبَادِ اللّٰهِ الصّٰلِحِيْنَ",
     ["?assa'la:mu Aa'lajna: 'waAala: Ai'ba:dil 'la:his[ s[a.:li'Hi:n"]),
    ("kalima 1", "لَآ اِلٰهَ اِلَّا اللّٰهُ مُحَمَّدٌ رَّسُوْلُ اللّٰهِ",
     ["'la4a0a0 ?i'la:ha '?illaL 'La.:hu mu'Ha~mmaduR. R.a.'su:luL 'La.:h"]),
    ("kalima 2", "اَشْهَدُ اَنْ لَّآ اِلٰهَ اِلَّا اللّٰهُ وَحْدَهٗ لَا شَرِيْكَ لَهٗ وَاَشْهَدُ اَنَّ مُحَمَّدًا عَبْدُهٗ وَرَسُوْلُهٗ",
     ["'?aShadu '?al 'la4a0a0 ?i'la:ha '?illaL 'La.:hu 'waHdahu: 'la: Sa'Ri:ka 'lahu: "
      "wa'?aShadu '?a~nna mu'Ha~mmadan 'Aabduhu: waR.a.'su:luh"]),
    ("kalima 3", "سُبْحَانَ اللّٰهِ وَالْحَمْدُ لِلّٰهِ وَلَآ اِلٰهَ اِلَّا اللّٰهُ وَاللّٰهُ اَكْبَرُ",
     ["sub'Ha:naL 'La.:hi wal'Hamdu lil'la:hi 'wala4a0a0 ?i'la:ha '?illaL 'La.:hu waL'La.:hu '?akbaR."]),
    ("kalima 3, end", "وَلَا حَوْلَ وَلَا قُوَّةَ اِلَّا بِاللّٰهِ الْعَلِيِّ الْعَظِيْمِ",
     ["'wala: 'Hawla 'wala: 'quwwata '?illa: bil'la:hil Aa'lijjil Aa'Zi:m"]),
    ("kalima 4", "يُحْيِيْ وَيُمِيْتُ وَهُوَ عَلٰى كُلِّ شَيْءٍ قَدِيْرٌ",
     ["'juHji: waju'mi:tu 'wahuwa 'Aala: 'kulli 'Saj?i~N~ qa.'di:R"]),
    ("kalima 5", "اَسْتَغْفِرُ اللّٰهَ رَبِّيْ مِنْ كُلِّ ذَنْۢبٍ اَذْنَبْتُهٗ",
     ["?as'taQfiR.uL 'La.:ha 'R.a.bbi: 'mi~N~ 'kulli 'Da~mbin ?aD'nabtuh"]),
    ("kalima 6", "اَللّٰهُمَّ اِنِّيْٓ اَعُوْذُ بِكَ مِنْ اَنْ اُشْرِكَ بِكَ شَيْئًا وَّاَنَا اَعْلَمُ بِهٖ",
     ["?aLLa.:'hu~mma '?i~nni4i0i0 ?a'Au:Du 'bika 'min '?an '?uSRika 'bika 'Saj?a~w 'wa?ana: '?aAlamu 'bih"]),
]

# (rule, Arabic, phonemes): one rule each, so a broken rule names itself
RULES = [
    ("shadda doubles; at a stop the vowel goes and the b bounces", "رَبِّ", "'R.a.bb@"),
    ("sukun closes the syllable", "يَوْمِ الدِّيْنِ", "'jawmid 'di:n"),
    ("tanwin -un inside a line", "قَدِيْرٌ وَّ", "qa.'di:R.u~w w"),
    ("tanwin -an at a stop is a:", "شَيْئًا", "'Saj?a:"),
    ("tanwin -in at a stop goes", "شَيْءٍ", "'Saj?"),
    ("ta marbuta at a stop is h", "رَحْمَةٌ", "'R.a.Hmah"),
    ("sun letter takes the article's l", "الشَّمْسُ", "?aS'Sams"),
    ("sun letter without a written shadda", "النَاسُ", "?a~n'na:s"),
    ("moon letter keeps it", "الْقَمَرُ", "?al'qa.maR."),
    ("wasl is spoken where speech begins", "اللّٰهُ اَكْبَرُ", "?aL'La.:hu '?akbaR."),
    ("a long vowel before wasl is short", "فِي الْاَرْضِ", "'fil '?aR.dH"),
    ("a closed syllable before wasl takes i", "قُلْ الْحَقُّ", "'qulil 'Haqq@"),
    ("dagger alif is a long a", "رَحْمٰنُ", "R.a.H'ma:n"),
    ("alif maqsura is a long a", "عَلَى", "'Aala:"),
    ("madd", "جَآءَ", "'dZa4a0a0?"),
    ("the plural's alif is silent", "كَفَرُوْا", "'kafaR.u:"),
    ("light l of Allah after i", "بِسْمِ اللّٰهِ", "'bismil 'la:h"),
    ("iqlab before b", "مِنْۢ بَعْدِ", "'mi~m 'baAd@"),
    ("qalqala at a stop", "قُلْ هُوَ اللّٰهُ اَحَدٌ ۝ مِنْ شَرِّ مَا خَلَقَ", "'qul 'huwaL 'La.:hu '?aHad@ . 'mi~N~ 'SaRRi 'ma: 'Xa.laq@"),
    ("no qalqala where the stop is not on one of its letters", "رَبِّ الْعٰلَمِيْنَ", "'R.a.bbil Aa:la'mi:n"),
    ("waw as the seat of a long a", "الصَّلٰوةُ", "?as[s[a.'la:h"),
    ("alif under a small alif is hamza and a long a", "وَعَلٰٓى اٰلِ مُحَمَّدٍ", "'waAala4a0a0 '?a:li mu'Ha~mmad@"),
    ("alif over a subscript alif is hamza and a long i", "اٖلٰفِهِمْ", "?i:'la:fihim"),
    ("the article merged into the lam of the word", "وَالَّيْلِ اِذَا", "wal'lajli '?iDa:"),
    ("wasl after a prefix before a closed syllable", "فَاجْعَلْهُ", "fadZ'Aalh"),
    ("Urdu letter forms read as Arabic", "رَبِّیْ کَرِیْمٌ", "'R.a.bbi: ka'Ri:m"),
]


class ArabicPhonemes(unittest.TestCase):
    def test_prayers_and_kalimas(self):
        for name, arabic, expected in LINES:
            with self.subTest(name):
                self.assertEqual(phonemes(arabic), expected)

    def test_rules(self):
        for rule, arabic, expected in RULES:
            with self.subTest(rule):
                self.assertEqual(" . ".join(phonemes(arabic)), expected)

    def test_to_espeak_wraps_each_phrase_and_stops_between(self):
        self.assertEqual(to_espeak("رَبِّ الْعٰلَمِيْنَ ۝ مٰلِكِ"), "[['R.a.bbil Aa:la'mi:n]]. [['ma:lik]]")
        self.assertEqual(to_espeak("۝ "), "")

    def test_the_installed_table_gets_the_nearest_phonemes_it_has(self):
        cases = [
            ("وَلَا الضَّآلِّيْنَ", "[['waladH dHa.:a.:l'li:n]]"),      # the madd: two long vowels
            ("مِنْ شَرِّ", "[['min 'SaRR]]"),                            # no hidden n, no nasal vowel
            ("اَلرَّحْمٰنُ", "[[?aRRaH'ma:n]]"),                          # no heavy r
        ]
        for arabic, expected in cases:
            with self.subTest(arabic):
                self.assertEqual(to_espeak(arabic, tajweed=False), expected)

    def test_a_letter_outside_arabic_is_refused(self):
        with self.assertRaises(ArabicError) as e:
            phonemes("بِسْمِ abc")
        self.assertIn("'a'", str(e.exception))

    def test_urdu_and_quoted_arabic_are_cut_into_runs(self):
        cases = [
            ("وضو سے پہلے بِسْمِ اللّٰهِ پڑھیں۔",
             [("ur", "وضو سے پہلے"), ("ar", "بِسْمِ اللّٰهِ"), ("ur", "پڑھیں۔")]),
            # an Urdu word with one helping mark (an izafat) stays Urdu
            ("حقوقِ العباد ادا کریں", [("ur", "حقوقِ العباد ادا کریں")]),
            ("سُبْحَانَ اللّٰهِ", [("ar", "سُبْحَانَ اللّٰهِ")]),
            # an ayah's end mark stays inside the recitation it divides
            ("رَبِّ الْعٰلَمِيْنَ ۝ الرَّحْمٰنِ", [("ar", "رَبِّ الْعٰلَمِيْنَ ۝ الرَّحْمٰنِ")]),
        ]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(runs(text), expected)

    def test_formulas_quoted_unvowelled_in_urdu_are_recited(self):
        cases = [
            ("پھر بسم اللہ الرحمن الرحیم پڑھیں۔",
             [("ur", "پھر"), ("ar", "بِسْمِ اللّٰهِ الرَّحْمٰنِ الرَّحِيْمِ"), ("ur", "پڑھیں۔")]),
            # the longest phrase wins, and a sign written onto its word is a word of its own
            ("بسم اللہ کہیں", [("ar", "بِسْمِ اللّٰهِ"), ("ur", "کہیں")]),
            ("حضرت محمدﷺ نے فرمایا", [("ur", "حضرت محمد"), ("ar", "صَلَّى اللّٰهُ عَلَيْهِ وَسَلَّمَ"),
                                      ("ur", "نے فرمایا")]),
            # only whole words: a longer Urdu word that starts like a phrase is left alone
            ("اللہ اکبری", [("ur", "اللہ اکبری")]),
        ]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(runs(vowelled(text)), expected)
        for phrase, arabic in PHRASES.items():
            with self.subTest(phrase):
                # an entry may keep Urdu words around its Arabic (منی کی جگہ من)
                recited = [run for lang, run in runs(arabic) if lang == "ar"]
                self.assertTrue(recited and all(phonemes(run) for run in recited), "every formula can be recited")

    @unittest.skipUnless(shutil.which("espeak-ng"), "espeak-ng is not installed")
    def test_espeak_reads_the_notation_as_written(self):
        # No phoneme may fall outside the installed table where the build speaks from it:
        # espeak-ng would drop it silently, so the doubled consonants and long vowels must reach
        # its output. (Our own table's phonemes: test_voice_data.)
        ipa = subprocess.run(["espeak-ng", "-v", "ar", "-q", "--ipa", to_espeak(LINES[0][1], tajweed=False)],
                             capture_output=True, text=True, check=True).stdout
        self.assertEqual(ipa.split(), ["bˈismil", "lˈaːhir", "raħmˈaːnir", "raħˈiːm"])


if __name__ == "__main__":
    unittest.main()
