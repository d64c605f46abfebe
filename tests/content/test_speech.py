"""Narration audio, built for real (espeak-ng, sox, opusenc) from the small fixture book.

Audio is checked by decoding it with opusdec and looking for speech (loud samples) and silence
on the clip's frames; frame k starts at (k-1)/24 seconds.
"""

import array
import hashlib
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from fixture import LONG, REPO, TempDir, edit, make_assets, tools_present

FPS = 24
RATE = 48000
COMMAND = [sys.executable, str(REPO / "tools" / "build_content.py")]


def run_build(assets, out, cache, env=None):
    done = subprocess.run(COMMAND + ["--assets", str(assets), "--out", str(out), "--cache", str(cache)],
                          capture_output=True, text=True, env=env)
    if done.returncode != 0:
        raise AssertionError(f"build failed ({done.returncode}):\n{done.stderr}")
    return done


def decode(path: Path) -> array.array:
    wav = subprocess.run(["opusdec", "--quiet", "--rate", str(RATE), "--force-wav", str(path), "-"],
                         capture_output=True, check=True).stdout
    at = wav.index(b"data") + 8
    samples = array.array("h")
    samples.frombytes(wav[at: at + (len(wav) - at) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def loudness(samples, start_s, end_s):
    window = samples[max(0, int(start_s * RATE)): int(end_s * RATE)]
    return max((abs(v) for v in window), default=0)


def last_loud(samples, level=800):
    for i in range(len(samples) - 1, -1, -1):
        if abs(samples[i]) > level:
            return i / RATE
    return 0.0


def tree_digest(folder: Path) -> dict:
    return {p.relative_to(folder).as_posix(): hashlib.sha256(p.read_bytes()).hexdigest()
            for p in sorted(folder.rglob("*")) if p.is_file()}


@unittest.skipUnless(tools_present(), "espeak-ng, sox and opus-tools are needed")
class NarrationAudio(unittest.TestCase):
    """One cold build of the fixture, shared by the checks of what it made."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="zelvaro-speech-"))
        cls.assets = make_assets(cls.tmp)
        cls.before = tree_digest(cls.assets)
        cls.out, cls.cache = cls.tmp / "bundle", cls.tmp / "cache"
        cls.done = run_build(cls.assets, cls.out, cls.cache)
        cls.doc = json.loads((cls.out / "document.json").read_text(encoding="utf-8"))
        cls.symbols = {s["class"]: s for s in cls.doc["symbols"]}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def clip(self, cls):
        sym = self.symbols[cls]
        return sym, decode(self.out / sym["stream"]["file"])

    def test_clip_frames_follow_the_end_frame(self):
        # (class, family, given end frame or None)
        for cls, family, end in [("list1_indi_24", "list", 300), ("namaz1_indi_499", "narration", None),
                                 ("woman4_indi_602", "narration", 306)]:
            with self.subTest(cls):
                sym, samples = self.clip(cls)
                seconds = sym["stream"]["seconds"]
                self.assertAlmostEqual(len(samples) / RATE, seconds, places=3, msg="seconds is the stream's length")
                if end is None:
                    end = math.ceil(seconds * FPS)
                    self.assertGreater(end, 40, "the audio's end comes after the Play frame")
                else:
                    self.assertAlmostEqual(seconds, end / FPS, places=3)
                if family == "narration":
                    self.assertEqual(sym["frames"], end + 1)
                    self.assertEqual(sym["labels"], {"s": end + 1})
                else:
                    self.assertEqual(sym["frames"], end)
                    self.assertNotIn("s", sym.get("labels", {}))

    def test_lead_in_holds_the_heading_then_waits_for_play(self):
        _, samples = self.clip("namaz1_indi_499")  # Play frame 40
        self.assertGreater(loudness(samples, 0, 39 / FPS), 2000, "the heading is heard before the Play frame")
        self.assertLess(loudness(samples, 39 / FPS, 40 / FPS), 300, "silence on the Play frame itself")
        self.assertGreater(loudness(samples, 40 / FPS, 40 / FPS + 3), 2000, "the body follows Play")

    def test_a_lead_in_too_short_for_words_stays_silent(self):
        _, samples = self.clip("woman4_indi_602")  # Play frame 10: under half a second
        self.assertLess(loudness(samples, 0, 10 / FPS), 300)
        self.assertGreater(loudness(samples, 10 / FPS, 10 / FPS + 2), 2000, "the heading opens the body")

    def test_speech_too_long_for_its_end_frame_is_refused_not_cut(self):
        # Page 3's narration says far more than its fixed end frame (306) holds at a natural rate.
        with TempDir() as tmp:
            assets = make_assets(tmp)
            with open(assets / "book" / "pages" / "003.toml", "a", encoding="utf-8") as f:
                f.write('say = "' + " ".join([LONG] * 6) + '"\n')
            done = subprocess.run(COMMAND + ["--assets", str(assets), "--out", str(tmp / "bundle"), "--cache",
                                             str(self.cache)], capture_output=True, text=True)
            written = (tmp / "bundle" / "document.json").exists()
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertRegex(done.stderr, r"error: assets/book/narration.csv: line 4 \(woman4_indi_602\).end: its page's "
                                      r"narration lasts [0-9.]+ s even at 181 words a minute .* set the end frame "
                                      r"to \d+ or more")
        self.assertFalse(written, "nothing written")

    def test_a_body_too_short_for_its_end_frame_is_spread_out_and_reported(self):
        _, samples = self.clip("list1_indi_24")  # end frame 300 (12.5 s) for two short sentences
        start, end = int(44 / FPS * RATE), int(last_loud(samples) * RATE)
        longest = run = 0
        for v in samples[start:end]:
            run = run + 1 if abs(v) < 300 else 0
            longest = max(longest, run)
        self.assertGreater(longest / RATE, 1.2, "a longer pause between the sentences")
        self.assertRegex(self.done.stdout, r"note: list1_indi_24: spoken at \d+ words a minute, with longer pauses "
                                           r"between sentences; its text ends [0-9.]+ s before the end frame")

    def test_sources_are_left_as_they_were(self):
        self.assertEqual(tree_digest(self.assets), self.before)

    def test_progress_and_report(self):
        self.assertIn("speech: 3/3 clips", self.done.stderr)
        self.assertIn("3 of 3 clips (re)synthesised", self.done.stdout)
        self.assertIn("bundle:", self.done.stdout)


@unittest.skipUnless(tools_present(), "espeak-ng, sox and opus-tools are needed")
class SpeechCache(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="zelvaro-cache-"))
        self.assets = make_assets(self.tmp)
        self.out, self.cache = self.tmp / "bundle", self.tmp / "cache"

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def env_without_speech_tools(self):
        # Stand-ins that fail: a build that needed any of them would fail too.
        stubs = self.tmp / "stubs"
        stubs.mkdir()
        for tool in ("espeak-ng", "sox", "opusenc"):
            path = stubs / tool
            path.write_text("#!/bin/sh\necho \"$0 must not run\" >&2\nexit 97\n")
            path.chmod(0o755)
        return {**os.environ, "PATH": f"{stubs}{os.pathsep}{os.environ['PATH']}"}

    def test_second_build_synthesises_nothing(self):
        run_build(self.assets, self.out, self.cache)
        first = tree_digest(self.out)
        again = run_build(self.assets, self.out, self.cache, env=self.env_without_speech_tools())
        self.assertIn("0 of 3 clips (re)synthesised", again.stdout)
        self.assertEqual(tree_digest(self.out), first)

    def test_a_changed_page_resynthesises_its_clip_only(self):
        run_build(self.assets, self.out, self.cache)
        before = tree_digest(self.out)
        edit(self.assets / "book" / "pages" / "003.toml", "قبول فرمائے", "قبول فرمائے اور ہمیں سیدھے راستے پر چلائے")
        done = run_build(self.assets, self.out, self.cache)
        self.assertIn("1 of 3 clips (re)synthesised", done.stdout)
        after = tree_digest(self.out)
        changed = {k for k in before if before[k] != after.get(k)}
        self.assertEqual(changed, {"audio/woman4_indi_602.opus", "document.json"})

    def test_a_removed_narration_leaves_no_audio_behind(self):
        run_build(self.assets, self.out, self.cache)
        self.assertTrue((self.out / "audio" / "list1_indi_24.opus").is_file())
        edit(self.assets / "book" / "narration.csv", "list1_indi_24,list,1,clip.mcSound0,43,300\n", "")
        run_build(self.assets, self.out, self.cache, env=self.env_without_speech_tools())
        self.assertFalse((self.out / "audio" / "list1_indi_24.opus").exists())
        doc = json.loads((self.out / "document.json").read_text(encoding="utf-8"))
        self.assertNotIn("list1_indi_24", {s["class"] for s in doc["symbols"]})


if __name__ == "__main__":
    unittest.main()
