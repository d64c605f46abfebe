"""How a narration body is fitted to a given end frame, and which voice speaks which run.

Speech here is a stand-in whose length is known (so the fitting rules can be pinned without
espeak-ng): a text lasts 0.06 s a character at the set rate, scaled by the rate asked for.
"""

import array
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from fixture import TempDir, edit, make_assets

from content import arabic_phonemes, arabic_speech, speech
from content.build import check, speech_jobs
from content.errors import SourceError, SourceErrors
from content.sources import SpeechSettings

SETTINGS = SpeechSettings(voice="ur", rate=165, pitch=50, fastest=181, bitrate=24)
HZ = 1000
SENTENCE = "یہ ایک جملہ ہے جو دس سیکنڈ سے کم میں بولا جاتا ہے۔"   # 48 characters: 2.9 s at 165


class MeasuredSynth(speech.Synthesiser):
    def speak(self, text, rate, memo):
        seconds = len(text) * 0.06 * SETTINGS.rate / rate
        return speech.Speech(HZ, array.array("h", [1000]) * round(seconds * HZ))


def job(sentences: int) -> speech.ClipJob:
    return speech.ClipJob("x_indi_1", "narration", 50, 1000, "سرخی", [" ".join([SENTENCE] * sentences)])


class FittingToAGivenEndFrame(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.synth = MeasuredSynth(SETTINGS, Path(self.tmp.name), 24)

    def tearDown(self):
        self.tmp.cleanup()

    def test_the_speech_ends_within_the_slack_or_says_why_not(self):
        one = len(SENTENCE) * 0.06   # seconds of one sentence at the set rate
        # (case, sentences, room in seconds, what the note says, whether it ends within the slack)
        cases = [
            ("fits as written", 3, 3 * one + 0.3, "", True),
            ("a little too long: faster, to the set rate and 10 %", 3, 3 * one * 0.93,
             "spoken at 181 words a minute", True),
            ("between two steps of rate: the slowest that fits", 10, 10 * one * 1.003,
             "spoken at 168 words a minute", True),
            ("a little too short: slower", 3, 3 * one * 1.15, "spoken at 155 words a minute", True),
            ("too short for slower speech alone: pauses", 4, 4 * one * 1.25 + 3, "longer pauses", True),
            ("far too short: reported", 2, 60, "the page needs more", False),
        ]
        for name, n, room, how, within in cases:
            with self.subTest(name):
                spoken, note = self.synth.fit(job(n), room, {})
                self.assertLessEqual(spoken.seconds, room + 1e-6, "never past the end frame")
                if how:
                    self.assertIn(how, note)
                else:
                    self.assertEqual(note, "")
                if within is not None:
                    self.assertEqual(room - spoken.seconds <= speech.END_SLACK, within,
                                     f"{room - spoken.seconds:.2f} s left after the speech")

    def test_a_body_too_long_even_at_the_fastest_natural_rate_is_refused_with_the_frame_it_needs(self):
        one = len(SENTENCE) * 0.06
        row = speech.ClipJob("x_indi_1", "narration", 50, 300, "سرخی", [" ".join([SENTENCE] * 10)],
                             ("assets/book/narration.csv", "line 7 (x_indi_1).end"))
        self.assertGreater(10 * one * 165 / 181, (300 - 50) / 24, "the fixture needs more than frame 300 holds")
        with self.assertRaises(SourceError) as e:
            self.synth.layout(row, {})
        message = str(e.exception)
        self.assertTrue(message.startswith("assets/book/narration.csv: line 7 (x_indi_1).end: "), message)
        self.assertIn("at 181 words a minute", message)
        needed = int(message.split("set the end frame to ")[1].split()[0])
        # the frame it names holds the whole body, not a sentence dropped, and no faster than allowed
        row.end = needed
        speech_, _, notes = self.synth.layout(row, {})
        self.assertLessEqual(speech_.seconds, (needed - 1) / 24)
        for note in notes:
            rate = int(note.split("spoken at ")[1].split()[0]) if "spoken at" in note else 165
            self.assertLessEqual(rate, 181, note)

    def test_the_fastest_rate_is_held_to_the_set_rate_and_ten_percent(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            edit(assets / "book" / "book.toml", "rate = 165", "rate = 165\nfastest = 200")
            with self.assertRaises(SourceErrors) as e:
                check(assets)
        self.assertIn("book.toml: speech.fastest: must not be faster than the rate and 10 % (181), is 200",
                      str(e.exception))
        self.assertEqual(self.synth.rates(), [165, 173, 181])

    def test_only_clips_that_recite_arabic_are_made_again_when_the_pronunciation_rules_change(self):
        urdu = job(1)
        arabic = speech.ClipJob("y_indi_2", "narration", 50, None, "سرخی", ["پھر بِسْمِ اللّٰهِ پڑھیں۔"])
        before = [self.synth.clip_key(j) for j in (urdu, arabic)]
        with mock.patch.object(speech, "FRONT_END", "other rules"):
            after = [self.synth.clip_key(j) for j in (urdu, arabic)]
        self.assertEqual(before[0], after[0])
        self.assertNotEqual(before[1], after[1])

    def test_pauses_go_between_sentences_and_no_longer_than_the_longest(self):
        spoken, _ = self.synth.fit(job(3), 60, {})
        samples = spoken.samples
        gaps, run = [], 0
        for v in samples:
            if v == 0:
                run += 1
            elif run:
                gaps.append(run / HZ)
                run = 0
        self.assertEqual(len(gaps), 2, "one pause between each pair of sentences")
        for g in gaps:
            self.assertAlmostEqual(g, speech.LONGEST_PAUSE, places=2)


def wav(seconds=0.2, rate=22050) -> bytes:
    data = array.array("h", [3000, -3000]) * int(seconds * rate / 2)
    body = data.tobytes()
    fmt = (b"fmt " + (16).to_bytes(4, "little") + (1).to_bytes(2, "little") + (1).to_bytes(2, "little")
           + rate.to_bytes(4, "little") + (rate * 2).to_bytes(4, "little") + (2).to_bytes(2, "little")
           + (16).to_bytes(2, "little"))
    return b"RIFF" + (36 + len(body)).to_bytes(4, "little") + b"WAVE" + fmt + b"data" + \
        len(body).to_bytes(4, "little") + body


def recited(arabic: str) -> str:
    """A page's one recited line, with what every recited line carries (a fixed text of the fixture)."""
    return f'arabic = ["{arabic}"]\nroman = ["-"]\nmeaning = ["-"]\nrefs = ["dua"]\n'


class VoicesOfTheRuns(unittest.TestCase):
    def speak(self, text):
        calls = []

        def fake_run(cmd, data):
            calls.append((cmd[cmd.index("-v") + 1], int(cmd[cmd.index("-s") + 1]), data.decode("utf-8")))
            return wav()

        with tempfile.TemporaryDirectory() as tmp, mock.patch.object(speech, "_run", fake_run):
            spoken = speech.Synthesiser(SETTINGS, Path(tmp), 24).speak(text, 165, {})
        return calls, spoken

    def test_quoted_arabic_is_recited_by_the_arabic_voice_from_our_phonemes(self):
        calls, spoken = self.speak("وضو سے پہلے بِسْمِ اللّٰهِ پڑھیں۔")
        self.assertEqual(calls, [
            ("ur", 165, "وضو سے پہلے"),
            ("ar", round(165 * speech.ARABIC_PACE), arabic_phonemes.to_espeak("بِسْمِ اللّٰهِ")),
            ("ur", 165, "پڑھیں۔"),
        ])
        self.assertGreater(spoken.seconds, 3 * 0.2, "the runs are joined, with a gap between them")

    def test_a_page_is_narrated_in_its_order_with_quoted_formulas_vowelled(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            page = assets / "book" / "pages" / "001.toml"
            edit(page, "پھر تین بار کلی کریں۔", "پھر بسم اللہ پڑھ کر کلی کریں۔")
            with open(page, "a", encoding="utf-8") as f:
                f.write(recited("اَلْحَمْدُ لِلّٰهِ"))
            with open(assets / "book" / "pages" / "002.toml", "a", encoding="utf-8") as f:
                f.write(recited("اَللّٰهُ اَكْبَرُ"))
            src, _, _ = check(assets)
            jobs = {j.cls: j for j in speech_jobs(src)}
            left_to_a_segment = {j.cls: j for j in speech_jobs(src, recited={1: frozenset({0}), 2: frozenset({0})})}
        self.assertEqual(jobs["list1_indi_24"].body, [
            "اَلْحَمْدُ لِلّٰهِ", "دونوں ہاتھ کلائیوں تک تین بار دھوئیں۔", "پھر بِسْمِ اللّٰهِ پڑھ کر کلی کریں۔"])
        self.assertEqual(jobs["namaz1_indi_499"].body[0], "اَللّٰهُ اَكْبَرُ")
        # a line its page's segment clip recites is heard there, not twice; but a narration with a
        # fixed end frame (list1_indi_24's) recites its whole page
        self.assertNotIn("اَللّٰهُ اَكْبَرُ", left_to_a_segment["namaz1_indi_499"].body)
        self.assertEqual(left_to_a_segment["list1_indi_24"].body, jobs["list1_indi_24"].body)

    def test_arabic_the_front_end_cannot_read_falls_back_to_the_urdu_voice(self):
        calls, _ = self.speak("بِسْمِx اللّٰهِ")
        self.assertEqual([c[0] for c in calls], ["ur"])
        self.assertEqual(arabic_speech._espeak_input("بِسْمِx"), ("بِسْمِx", []), "a recitation: espeak's own reading")
        with TempDir() as tmp:
            assets = make_assets(tmp)
            # in the prose the Urdu voice would read it, so the build refuses it (prose_arabic)
            edit(assets / "book" / "pages" / "003.toml", 'lines = ["اللہ ہماری نمازیں قبول فرمائے۔"]',
                 'lines = ["اللہ ہماری نمازیں قبول فرمائے۔", "پھر بِسْمِx اللّٰهِ پڑھیں۔"]')
            with self.assertRaises(SourceErrors) as e:
                check(assets)
        self.assertIn("assets/book/pages/003.toml: lines[1]: the Urdu voice would read the Arabic 'بِسْمِx اللّٰهِ'",
                      str(e.exception))

    def test_recitation_lines_are_spoken_from_our_phonemes(self):
        # with the installed phoneme table, which lacks the tajweed phonemes of ours
        self.assertEqual(arabic_speech._espeak_input("بِسْمِ اللّٰهِ"),
                         (arabic_phonemes.to_espeak("بِسْمِ اللّٰهِ", tajweed=False), []))
        self.assertIn(arabic_phonemes.RULES, arabic_speech.settings())


if __name__ == "__main__":
    unittest.main()
