"""The recitations' audio: one sound per line, laid end to end on the segment clip's frames.

Each line is a recorded file, assets/recitations/<class>/<line>.wav (or .flac), when there is one,
else espeak-ng's Arabic reading of the vowelled text (arabic_speech.py). Line n's segment starts
on the frame of its label (the frame after the previous end, frame 2 for the first); its sound
starts when that frame is over, because a tap between two ticks shows the label's frame for less
than a frame, and must be over before its end frame begins, because the clip stops on entering it. Where
the ends are fixed, silence pads each line to them and a line that is longer stops the build;
elsewhere the ends follow the lines' lengths, so a recording dropped in later moves them.
"""

from __future__ import annotations

import array
import hashlib
import json
import math
import sys
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from . import arabic_speech, quoted_arabic
from .errors import SourceError
from .recitations import CHAINED_CLASS, CHAINED_END, CHAINED_START_LABEL, CHAINED_WAIT, Recitations, Segment
from .recitations import segment_labels
from .sources import Sources
from .speech import SAMPLE_RATE, ClipAudio, ClipJob, Speech, Synthesiser, _hash, _le_bytes, _run, _write_atomic

VERSION = 2   # bump when the layout of lines on frames changes
LEAD = 0.01    # after the label's frame ends
GUARD = 0.03   # before the end frame begins
TAIL = 0.25    # silence after a line whose end follows the audio
RECORDED = (".wav", ".flac")


class LineTooLong(Exception):
    pass


@dataclass
class SegmentAudio(ClipAudio):
    ends: list[int] | None = None


def to_48k(speech: Speech) -> array.array:
    if speech.rate == SAMPLE_RATE:
        return array.array("h", speech.samples)
    raw = _run(["sox", "-q", "-t", "raw", "-r", str(speech.rate), "-e", "signed-integer", "-b", "16", "-c", "1",
                "-L", "-", "-t", "raw", "-r", str(SAMPLE_RATE), "-e", "signed-integer", "-b", "16", "-c", "1",
                "-L", "-"], _le_bytes(speech.samples))
    return _samples(raw)


def _samples(raw: bytes) -> array.array:
    out = array.array("h")
    out.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        out.byteswap()
    return out


def read_recording(path: Path) -> array.array:
    """Any file sox reads, as 48 kHz mono."""
    return _samples(_run(["sox", "-q", str(path), "-t", "raw", "-r", str(SAMPLE_RATE), "-e", "signed-integer",
                          "-b", "16", "-c", "1", "-L", "-"], b""))


def encode(samples: array.array, bitrate: int) -> bytes:
    return _run(["opusenc", "--quiet", "--bitrate", str(bitrate), "--serial", "1", "--raw", "--raw-rate",
                 str(SAMPLE_RATE), "--raw-chan", "1", "--raw-bits", "16", "--raw-endianness", "0", "-", "-"],
                _le_bytes(samples))


def lay_out(lines: list[array.array], fixed: list[int] | None, fps: int) -> tuple[array.array, list[int]]:
    """The stream and the segment ends. Raises LineTooLong(n, seconds, room) for a fixed end."""
    out = array.array("h")
    ends: list[int] = []
    for n, line in enumerate(lines, start=1):
        start = (ends[-1] if ends else 1) + 1          # the label's frame
        begin = start / fps + LEAD
        seconds = len(line) / SAMPLE_RATE
        if fixed is not None:
            end = fixed[n - 1]
            room = (end - 1) / fps - GUARD - begin
            if seconds > room:
                raise LineTooLong(n, seconds, room)
        else:
            end = math.ceil((begin + seconds + TAIL) * fps) + 1
        _pad_to(out, round(begin * SAMPLE_RATE))
        out.extend(line)
        ends.append(end)
    _pad_to(out, round(ends[-1] / fps * SAMPLE_RATE))
    del out[round(ends[-1] / fps * SAMPLE_RATE):]
    return out, ends


def _pad_to(samples: array.array, n: int) -> None:
    if len(samples) < n:
        samples.extend(array.array("h", bytes(2 * (n - len(samples)))))


def recording(assets: Path, cls: str, n: int) -> Path | None:
    for ext in RECORDED:
        path = assets / "recitations" / cls / f"{n}{ext}"
        if path.is_file():
            return path
    return None


def recorded_report(rec: Recitations, assets: Path) -> str:
    """Which lines of the placed segment clips are recorded, and how many are synthesised."""
    recorded, synthesised = [], 0
    for seg in rec.segments:
        if not seg.page:
            continue
        ns = [str(n) for n in range(1, len(seg.texts) + 1) if recording(assets, seg.cls, n)]
        synthesised += len(seg.texts) - len(ns)
        if ns:
            recorded.append(f"{seg.cls}/{','.join(ns)}")
    lines = sum(len(seg.texts) for seg in rec.segments if seg.page)
    done = f"{lines - synthesised} recorded ({' '.join(recorded)})" if recorded else "none recorded"
    return f"recitation lines: {done}, {synthesised} synthesised"


def segment_audio(seg: Segment, src: Sources, cache: Path, fps: int, bitrate: int, file: str) -> SegmentAudio:
    assets = src.assets
    inputs = []
    for n, text in enumerate(seg.texts, start=1):
        rec = recording(assets, seg.cls, n)
        inputs.append(["recorded", hashlib.sha256(rec.read_bytes()).hexdigest()] if rec else ["spoken", text])
    fixed = [f for f, _ in seg.ends] if seg.ends is not None else None
    key = _hash("segment", VERSION, arabic_speech.settings(), fps, bitrate, inputs, fixed)
    opus, meta = cache / "segments" / f"{key}.opus", cache / "segments" / f"{key}.json"
    if opus.is_file() and meta.is_file():
        m = json.loads(meta.read_text())
        return SegmentAudio(seg.cls, opus, m["seconds"], m["ends"][-1], ends=m["ends"])
    lines = []
    for n, text in enumerate(seg.texts, start=1):
        rec = recording(assets, seg.cls, n)
        lines.append(read_recording(rec) if rec else to_48k(arabic_speech.speak_arabic(text)))
    try:
        samples, ends = lay_out(lines, fixed, fps)
    except LineTooLong as e:
        n, seconds, room = e.args
        page = src.book.pages[seg.source - 1]
        raise SourceError(file, f"{seg.where}.ends", f"line {n} ({page.file} arabic[{seg.first + n - 2}]) lasts "
                                                      f"{seconds:.2f} s, longer than the {max(room, 0):.2f} s its "
                                                      f"segment holds before frame {fixed[n - 1]}") from None
    seconds = len(samples) / SAMPLE_RATE
    _write_atomic(opus, encode(samples, bitrate))
    _write_atomic(meta, json.dumps({"class": seg.cls, "seconds": seconds, "ends": ends}).encode())
    return SegmentAudio(seg.cls, opus, seconds, ends[-1], synthesised=True, ends=ends)


def title_audio(cls: str, heading: str, synth: Synthesiser, cache: Path, bitrate: int) -> ClipAudio:
    s = synth.s
    spoken = quoted_arabic.vowelled(heading)
    key = _hash("title", VERSION, s.voice, s.rate, s.pitch, bitrate, spoken, synth.front_end(spoken))
    opus, meta = cache / "titles" / f"{key}.opus", cache / "titles" / f"{key}.json"
    if opus.is_file() and meta.is_file():
        return ClipAudio(cls, opus, json.loads(meta.read_text())["seconds"], 0)
    samples = to_48k(synth.speak(spoken, s.rate, {}))
    _pad_to(samples, len(samples) + SAMPLE_RATE // 5)
    seconds = len(samples) / SAMPLE_RATE
    _write_atomic(opus, encode(samples, bitrate))
    _write_atomic(meta, json.dumps({"seconds": seconds}).encode())
    return ClipAudio(cls, opus, seconds, 0, synthesised=True)


def make_all(rec: Recitations, src: Sources, cache: Path, workers: int | None = None):
    """Audio for every placed segment clip, title sound and chained narration, with their symbols
    filled in. Returns (bundle audio by name, the document's library sounds)."""
    fps = src.document.frame_rate
    speech = src.book.speech
    synth = Synthesiser(speech, cache, fps)
    placed = [s for s in rec.segments if s.page]
    with ThreadPoolExecutor(max_workers=workers) as pool:
        seg_audio = list(pool.map(lambda s: segment_audio(s, src, cache, fps, speech.bitrate, rec.file), placed))
        titles = list(pool.map(lambda t: title_audio(t.sound, src.book.pages[t.page - 1].heading, synth, cache,
                                                     speech.bitrate), rec.titles))
    audio: dict[str, ClipAudio] = {}
    for seg, a in zip(placed, seg_audio):
        seg.symbol.body.update({
            "frames": a.ends[-1], "labels": segment_labels(a.ends), "stops": [1] + a.ends,
            "stream": {"file": f"audio/{seg.cls}.opus", "seconds": round(a.seconds, 6)}})
        for p in seg.symbol.body["placements"]:
            p["last"] = a.ends[-1]   # the player stays on every frame of its clip
        audio[seg.cls] = a
    sounds = {}
    for t, a in zip(rec.titles, titles):
        audio[t.sound] = a
        sounds[t.sound] = {"file": f"audio/{t.sound}.opus", "seconds": round(a.seconds, 6)}
    for c in rec.chained:
        page = src.book.pages[c.page - 1]
        body = [quoted_arabic.vowelled(text) for p in src.book.pages[c.pages[0] - 1:c.pages[1]]
                for text in p.lines + p.more]
        a = synth.make(ClipJob(CHAINED_CLASS, "narration", CHAINED_WAIT, CHAINED_END,
                               quoted_arabic.vowelled(page.heading), body, (page.file, "chained_pages")))
        c.symbol.body.update({"frames": CHAINED_END, "labels": {CHAINED_START_LABEL: CHAINED_WAIT + 1},
                              "stream": {"file": f"audio/{CHAINED_CLASS}.opus", "seconds": round(a.seconds, 6)}})
        audio[CHAINED_CLASS] = a
    return audio, sounds
