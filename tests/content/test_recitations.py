"""Recitations: how lines are laid on a segment clip's frames, what the compiler refuses, and a
real build where a recorded line replaces the synthesised one and moves the ends with it."""

import array
import json
import math
import subprocess
import sys
import unittest
import wave

from fixture import REPO, TempDir, edit, make_assets, tools_present

from content.build import check_all
from content.errors import SourceErrors
from content.recitation_audio import GUARD, LEAD, TAIL, LineTooLong, lay_out
from content.recitations import segment_labels

FPS = 24
RATE = 48000
P2 = "book/pages/002.toml"
ARABIC = ('arabic = ["بِسْمِ اللّٰهِ", "اَلْحَمْدُ لِلّٰهِ", "اَللّٰهُ اَكْبَرُ"]\n'
          'roman = ["Bismil laah", "Alhamdu lillaah", "Allaahu akbar"]\n'
          'meaning = ["اللہ کے نام سے", "سب تعریف اللہ کے لیے ہے", "اللہ سب سے بڑا ہے"]\n'
          'refs = ["dua", "dua", "dua"]\n'
          'content_class = "ch1_6_100"\n')


def tone(seconds: float, level: int = 8000) -> array.array:
    return array.array("h", [level]) * round(seconds * RATE)


def heard(samples: array.array, frame: int) -> bool:
    """Whether anything sounds during frame (1-based)."""
    a, b = round((frame - 1) / FPS * RATE), round(frame / FPS * RATE)
    return any(samples[a:b])


class LayingOutLines(unittest.TestCase):
    # (what, line lengths in seconds, fixed ends or None, the line too long or None)
    CASES = [
        ("ends follow the lines", [1.0, 2.0], None, None),
        ("a long first line", [6.0, 0.4], None, None),
        ("fixed ends are kept and padded", [0.5, 1.0], [42, 240], None),
        ("one segment", [0.3], [215], None),
        ("a line longer than its fixed segment", [0.5, 9.0], [42, 240], 2),
        ("a line that just misses its end frame", [41 / FPS - GUARD - 2 / FPS], [42], 1),
    ]

    def test_lines_on_frames(self):
        for what, seconds, fixed, too_long in self.CASES:
            with self.subTest(what):
                lines = [tone(s) for s in seconds]
                if too_long:
                    with self.assertRaises(LineTooLong) as caught:
                        lay_out(lines, fixed, FPS)
                    self.assertEqual(caught.exception.args[0], too_long)
                    continue
                samples, ends = lay_out(lines, fixed, FPS)
                if fixed:
                    self.assertEqual(ends, fixed)
                self.assertEqual(len(samples), round(ends[-1] / FPS * RATE), "the stream ends on the last end")
                labels = segment_labels(ends)
                for n, end in enumerate(ends, start=1):
                    start = labels[f"_{n}"]
                    # A tap between ticks shows the label's frame only in part: it holds no sound.
                    self.assertFalse(heard(samples, start), f"line {n}'s label frame {start} is silent")
                    self.assertTrue(heard(samples, start + 1), f"line {n} starts on the next frame")
                    # The clip stops on entering its end frame: nothing of the next line is there,
                    # and this line is over by then.
                    self.assertFalse(heard(samples, end), f"frame {end} of line {n} is silent")
                    last = max(f for f in range(start, end) if heard(samples, f))
                    if not fixed:
                        tail = (end - 1 - last) / FPS
                        self.assertTrue(TAIL - 1 / FPS <= tail <= TAIL + 1 / FPS, f"line {n}: a short pause, "
                                        f"{tail:.3f} s, then the end")

    def test_a_longer_line_moves_its_end_and_every_later_label(self):
        _, short = lay_out([tone(1.0), tone(2.0)], None, FPS)
        _, long = lay_out([tone(1.5), tone(2.0)], None, FPS)
        self.assertEqual(long[0] - short[0], 12)   # half a second more, at 24 frames a second
        self.assertEqual(long[1] - short[1], 12)

    def test_labels_never_stand_on_frame_one_or_an_end(self):
        ends = [42, 240, 376]
        labels = segment_labels(ends)
        self.assertEqual(labels, {"_1": 2, "_2": 43, "_3": 241})
        self.assertFalse(set(labels.values()) & ({1} | set(ends)))


def with_recitations(rows: str, titles: str = ""):
    def breaks(assets):
        edit(assets / P2, 'kind = "scrolling"\n', 'kind = "scrolling"\n' + ARABIC)
        (assets / "book" / "recitations.csv").write_text("class,page,slot,lines,ends\n" + rows, encoding="utf-8")
        (assets / "book" / "titles.csv").write_text("class,page,sound,start\n" + titles, encoding="utf-8")
    return breaks


GOOD = "sndTasmia_741,2,mcSound1,1-2,180 434\n"


class RefusedRecitations(unittest.TestCase):
    # (what, recitations rows, titles rows, the file and the words the refusal names)
    CASES = [
        ("fixed ends need as many lines", "sndTasmia_741,2,mcSound1,,180 434\n", "", P2, "needs 2 lines here; it gets 3"),
        ("ends out of order", "sndTasmia_741,2,mcSound1,1-2,434 180\n", "", "book/recitations.csv", "line 2 (sndTasmia_741).ends"),
        ("a slot held twice", GOOD + "sndSalam_771,2,mcSound1,3,\n", "", "book/recitations.csv", "already holds sndTasmia_741"),
        ("an unknown slot", "sndSalam_771,2,mcSound3,3,\n", "", "book/recitations.csv", "slot"),
        ("lines the page lacks", "sndSalam_771,2,mcSound1,3-4,\n", "", "book/recitations.csv", "lines 3-4"),
        ("a page with no arabic", GOOD + "sndSalam_771,1,mcSound1,,\n", "", "book/pages/001.toml", "arabic"),
        ("a line-button page without mcSound1", "sndSalam_771,2,mcSound2,3,\n", "", P2, "content_class"),
        ("a title's start label with no chained narration", GOOD, "wuzu_audio_me_463,2,wuzu_title,start\n",
         "book/titles.csv", "start"),
    ]

    def test_each_refusal_names_the_file_and_what_is_wrong(self):
        for what, rows, titles, file, words in self.CASES:
            with self.subTest(what), TempDir() as tmp:
                assets = make_assets(tmp)
                with_recitations(GOOD)(assets)
                check_all(assets)  # the good rows are accepted
                (assets / "book" / "recitations.csv").write_text("class,page,slot,lines,ends\n" + rows, encoding="utf-8")
                (assets / "book" / "titles.csv").write_text("class,page,sound,start\n" + titles, encoding="utf-8")
                with self.assertRaises(SourceErrors) as caught:
                    check_all(assets)
                message = str(caught.exception)
                self.assertIn(f"assets/{file}", message)
                self.assertIn(words, message)

    def test_the_line_buttons_lie_over_the_lines_they_play(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            with_recitations(GOOD)(assets)
            _, _, symbols, _ = check_all(assets)
            content = symbols["ch1_6_100"]
            row = next(p for p in content.placements() if p.get("name") == "btnCon1")
            buttons = symbols[row["symbol"]].placements()
            self.assertEqual([b["name"] for b in buttons], ["btn1", "btn2"])
            texts = [p for p in content.placements() if p["symbol"].startswith("page_002_arabic")]
            self.assertEqual([(b["x"], b["y"]) for b in buttons], [(t["x"], t["y"]) for t in texts[:2]])
            book = symbols["mcCon_18"]
            self.assertIn({"name": "mcSound1", "symbol": "sndTasmia_741", "first": 2, "last": 2}, book.placements())


def write_wav(path, seconds):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(tone(seconds).tobytes())


@unittest.skipUnless(tools_present(), "needs espeak-ng, sox and opus-tools")
class RecordedLines(unittest.TestCase):
    def build(self, assets, out, cache):
        return subprocess.run([sys.executable, str(REPO / "tools" / "build_content.py"), "--assets", str(assets),
                               "--out", str(out), "--cache", str(cache)], capture_output=True, text=True)

    def test_a_recorded_line_replaces_the_spoken_one_and_moves_the_ends(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            with_recitations("sndFalaq_709,2,mcSound1,,\n")(assets)
            done = self.build(assets, tmp / "out", tmp / "cache")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("recitation lines: none recorded, ", done.stdout)
            synthesised = self.synthesised(done.stdout)
            spoken = self.clip(tmp / "out", "sndFalaq_709")
            write_wav(assets / "recitations" / "sndFalaq_709" / "1.wav", 4.0)
            done = self.build(assets, tmp / "out", tmp / "cache")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("recitation lines: 1 recorded (sndFalaq_709/1), ", done.stdout)
            self.assertEqual(self.synthesised(done.stdout), synthesised - 1)
            recorded = self.clip(tmp / "out", "sndFalaq_709")
            first_end = recorded["labels"]["_2"] - 1
            # Four seconds from the frame after its label (2), then the pause before the end.
            self.assertEqual(first_end, math.ceil((2 / FPS + LEAD + 4.0 + TAIL) * FPS) + 1)
            shift = first_end - (spoken["labels"]["_2"] - 1)
            self.assertEqual(recorded["labels"]["_3"], spoken["labels"]["_3"] + shift, "the later lines move along")
            self.assertEqual(recorded["frames"], spoken["frames"] + shift)

    def test_a_recording_too_long_for_a_fixed_end_stops_the_build_naming_the_line(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            with_recitations(GOOD)(assets)
            write_wav(assets / "recitations" / "sndTasmia_741" / "2.wav", 12.0)
            done = self.build(assets, tmp / "out", tmp / "cache")
            self.assertEqual(done.returncode, 1)
            self.assertIn("sndTasmia_741", done.stderr)
            self.assertIn(f"line 2 (assets/{P2} arabic[1])", done.stderr)
            self.assertFalse((tmp / "out" / "document.json").exists())

    def synthesised(self, stdout):
        line = next(x for x in stdout.splitlines() if x.startswith("recitation lines: "))
        return int(line.rsplit(", ", 1)[1].split()[0])

    def clip(self, out, cls):
        doc = json.loads((out / "document.json").read_text(encoding="utf-8"))
        return next(s for s in doc["symbols"] if s["class"] == cls)


if __name__ == "__main__":
    unittest.main()
