#!/usr/bin/env python3
"""A tapped recitation line in a real window: it is heard, and it repeats with no gap longer than
one audio buffer. The disk audio driver records what the mixer played; the repeat period found in
that recording must equal the line's segment (its label to its end frame) within one buffer.

usage: check_recitation.py EXE BUNDLE WORK
"""

import os
import sys

sys.dont_write_bytecode = True  # no caches left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_window import check, failures  # noqa: E402  one way of reporting for both checks
from zelvaro_session import RATE, Session, read_audio, rms  # noqa: E402

PAGE = 165          # a line-button page with a short line
FPS = 24
BUFFER = 256        # frames of the window's audio device (platform/sdl/audio_output.h)
STEP = 48           # samples an envelope point: 1 ms


def envelope(samples):
    return [sum(abs(v) for v in samples[i:i + STEP]) / STEP for i in range(0, len(samples) - STEP, STEP)]


def best_lag(env, lo, hi):
    """The lag (in envelope points) at which the recording is most like itself."""
    best, best_score = None, -1.0
    for lag in range(lo, hi + 1):
        n = len(env) - lag
        score = sum(env[i] * env[i + lag] for i in range(n)) / max(n, 1)
        if score > best_score:
            best, best_score = lag, score
    return best


def main():
    exe, bundle, work = sys.argv[1:4]
    s = Session(exe, bundle, work)
    try:
        run(s)
    finally:
        code = s.close()
    check(code == 0, "zelvaro ended with status 0 (got %s)" % code)
    if failures:
        print(s.stderr_text())
    return 1 if failures else 0


def run(s):
    s.wait(800)
    s.send("tap mcPlay.btnPlay")
    s.wait(400)
    s.send("tap btnPage")
    s.send("type mcPageDialog.txtPage %d" % PAGE)
    s.send("tap mcPageDialog.btnGo")
    s.wait(600)
    clip = s.get("mcCon.mcSound1")
    if not check(clip is not None, "page %d holds a recitation in mcSound1" % PAGE):
        return
    before = s.heard_bytes()
    s.send("tap mcCon.clip.btnCon1.btn1")
    label = s.get("mcCon.mcSound1")
    start = label["frame"]
    end = clip["frames"]  # a one-line clip: its only segment ends on its last frame
    period = (end - start) / FPS
    s.wait(int(period * 3300))
    after = s.heard_bytes()
    heard = read_audio(s.audio_file, before, after)
    check(rms(heard) > 1e-3, "the tapped line is heard (rms %.4f over %.1f s)" % (rms(heard), len(heard) / RATE))
    # The first pass runs from the tap, which falls between two ticks; the repeats start on ticks.
    env = envelope(heard[int(period * RATE):])
    expected = period * 1000
    lag = best_lag(env, int(expected) - 300, int(expected) + 300)
    tolerance = BUFFER * 1000 / RATE + 1
    check(lag is not None and abs(lag - expected) <= tolerance,
          "after the first pass the line repeats every %s ms; its segment is %.1f ms (within %.1f ms, one buffer)"
          % (lag, expected, tolerance))


if __name__ == "__main__":
    sys.exit(main())
