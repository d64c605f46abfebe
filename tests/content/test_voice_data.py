"""The Arabic voice's phoneme data, compiled for real from espeak-ng's Debian source with our table:
what espeak-ng then says, in IPA and in time."""

import shutil
import subprocess
import tempfile
import unittest
import wave
from pathlib import Path

from fixture import REPO  # noqa: F401  (puts tools/ on the path)

from content import arabic_phonemes, voice_data

SOURCE = voice_data.DEFAULT_SOURCE


def have_source() -> bool:
    return shutil.which("espeak-ng") is not None and (SOURCE / "phsource" / "phonemes").is_file()


@unittest.skipUnless(have_source(), f"espeak-ng's source is not in {SOURCE} (scripts/install-deps.sh puts it there)")
class CompiledTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="zelvaro-voice-"))
        cls.data = cls.tmp / "voice"
        cls.digest = voice_data.build(SOURCE, cls.data)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def espeak(self, *args, text: str, ours: bool = True) -> subprocess.CompletedProcess:
        path = [f"--path={self.data}"] if ours else []
        return subprocess.run(["espeak-ng", *path, *args], input=text.encode(), capture_output=True, check=True)

    def ipa(self, arabic: str) -> str:
        return self.espeak("-v", "ar", "-q", "--ipa", text=arabic_phonemes.to_espeak(arabic)).stdout.decode().strip()

    def seconds(self, notation: str) -> float:
        wav = self.tmp / "out.wav"
        self.espeak("-v", "ar", "-s", "130", "-w", str(wav), text=notation)
        with wave.open(str(wav)) as w:
            return w.getnframes() / w.getframerate()

    def test_the_tajweed_is_heard_in_the_ipa(self):
        cases = [
            # (what, the vowelled Arabic, what its IPA must hold)
            ("al-Fatiha's sirat: emphatic s and t, heavy r, backed a", "اِهْدِنَا الصِّرَاطَ الْمُسْتَقِيْمَ", "sˤirˤˈɑːtˤ"),
            ("al-maghdub: emphatic d", "غَيْرِ الْمَغْضُوْبِ عَلَيْهِمْ", "maɣdˤˈuːb"),
            ("the kalimas' al-azim: za, not dhal", "اِلَّا بِاللّٰهِ الْعَلِيِّ الْعَظِيْمِ", "ʕaðˤˈiːm"),
            ("zulm: za at the word's start", "ظُلْمًا كَثِيْرًا", "ðˤˈulm"),
            ("ra light with kasra", "مِنْ شَرِّ مَا خَلَقَ", "ʃˈarri"),
            ("ra heavy at a stop after fatha", "اِنَّآ اَعْطَيْنٰكَ الْكَوْثَرَ", "kˈawθarˤ"),
            ("ghunna of a doubled n", "اِنَّ الْاِنْسَانَ لَفِيْ خُسْرٍ", "ʔˈĩnnal"),
            ("ikhfa before s", "اِنَّ الْاِنْسَانَ لَفِيْ خُسْرٍ", "ʔĩⁿsˈaːna"),
            ("madd of four counts before a hamza", "اِنَّآ اَعْطَيْنٰكَ الْكَوْثَرَ", "ʔˈĩnnaːː ʔa"),
            ("madd of six counts into a shadda", "وَلَا الضَّآلِّيْنَ", "dˤɑːːːllˈiːn"),
        ]
        for what, arabic, expected in cases:
            with self.subTest(what):
                self.assertIn(expected, self.ipa(arabic))

    def test_madd_is_graded_in_time(self):
        # a vowel of 1, 2, 4 and 6 counts between the same consonants
        short, natural, four, six = (self.seconds(f"[['b{v}ba]]") for v in ("a", "a:", "a4a0a0", "a6a0a0a0"))
        count = natural - short
        self.assertGreater(count, 0.08)
        self.assertAlmostEqual((four - short) / count, 3, delta=0.8)
        self.assertAlmostEqual((six - short) / count, 5, delta=0.8)

    def test_the_urdu_voice_is_unchanged(self):
        urdu = "وضو سے پہلے بسم اللہ پڑھیں اور نیت کریں۔"
        self.assertEqual(self.espeak("-v", "ur", "--stdout", text=urdu).stdout,
                         self.espeak("-v", "ur", "--stdout", text=urdu, ours=False).stdout)

    def test_the_digest_follows_the_table(self):
        self.assertEqual(voice_data.digest(self.data), self.digest)
        table = self.tmp / "ph_arabic"
        table.write_text(voice_data.TABLE.read_text().replace("length 320", "length 300", 1))
        self.assertNotEqual(voice_data.build(SOURCE, self.tmp / "other", table), self.digest)

    def test_a_table_that_does_not_compile_is_refused_and_keeps_the_data_there(self):
        table = self.tmp / "broken"
        table.write_text(voice_data.TABLE.read_text() + "\nphoneme q9\n  vwl\n  FMT(vowel/no_such_file)\nendphoneme\n")
        with self.assertRaises(voice_data.VoiceDataError) as e:
            voice_data.build(SOURCE, self.data, table)
        self.assertIn("does not compile", str(e.exception))
        self.assertEqual(voice_data.digest(self.data), self.digest)


class NoSource(unittest.TestCase):
    def test_a_folder_without_the_source_is_refused_naming_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            with self.assertRaises(voice_data.VoiceDataError) as e:
                voice_data.build(Path(tmp), Path(tmp) / "out")
        self.assertIn("install-deps.sh", str(e.exception))


if __name__ == "__main__":
    unittest.main()
