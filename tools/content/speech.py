"""Narration audio: espeak-ng speaks, sox resamples to 48 kHz mono, opusenc encodes.

Each clip's audio is laid out on its frames: the spoken heading in the lead-in (frames 1..N),
silence up to the start of frame N+1, then the body. Vowelled Arabic in the text is recited by
the Arabic voice from our own phonemes (arabic_phonemes), the Urdu around it by the Urdu voice.
Where the end frame M is given the speech must end within a second of it: a body too long is
spoken faster, but never faster than a natural rate (the set rate and 10 %: `fastest`), and
never shortened: a body that does not fit even so is refused, naming the row and the end frame it
needs. A body too short is spoken slower, then given longer pauses between its sentences; silence
pads the stream to exactly M frames. Where M is open the audio decides it.

Finished clips are cached under --cache/clips, keyed by a hash of everything that shapes them
(texts, voice, speech and encoder settings, frame numbers, this pipeline's version); a rebuild
runs no tool for a clip whose inputs are unchanged.
"""

from __future__ import annotations

import array
import hashlib
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path

from . import arabic_phonemes, voice_data
from .errors import SourceError, SourceErrors
from .sources import SpeechSettings

# Bump when the audio layout or the tool pipeline changes, so old cache entries are not reused.
PIPELINE_VERSION = 4
# The pronunciation rules shape every clip that quotes Arabic: they are part of its key.
FRONT_END = arabic_phonemes.RULES
ARABIC_VOICE = "ar"
ARABIC_PACE = 0.8     # recitation is slower than explanation: of the Urdu rate
RUN_GAP = 0.12        # between an Urdu run and the Arabic it quotes
END_SLACK = 0.75      # at most this much more than the last frame's own silence after the speech
SLOWEST = 0.8         # of the set rate, where a body is too short for its given end frame
LONGEST_PAUSE = 1.5   # between sentences, the same
SAMPLE_RATE = 48000
LEAD_GUARD = 0.04     # the heading ends this long before frame N begins (the clip stops on N)
HEAD_START = 0.08     # a breath before the heading, when the lead-in has room for it
BODY_START = 0.04     # after the start of frame N+1, so nothing is cut by the resume
HEADING_PAUSE = 0.35  # between heading and body when the heading has to follow Play
TAIL = 0.35           # silence after the body when the audio sets the end frame
SILENCE_LEVEL = 300   # of 32767: quieter than this at either end is espeak's own padding
SENTENCE_END = re.compile(r"(?<=[۔.!?؟])\s+")


class SpeechError(Exception):
    pass


@dataclass
class ClipJob:
    cls: str
    family: str
    play: int
    end: int | None
    heading: str
    body: list[str]
    where: tuple[str, str] | None = None    # (file, field) of the row, for a refusal


@dataclass
class ClipAudio:
    cls: str
    file: Path           # the encoded clip in the cache
    seconds: float       # the stream's length
    end: int             # the end frame M (given, or set by the audio)
    notes: list[str] = field(default_factory=list)
    synthesised: bool = False


@dataclass
class SpeechReport:
    clips: int = 0
    synthesised: int = 0
    pieces_spoken: int = 0
    seconds: float = 0.0
    audio_seconds: float = 0.0
    notes: list[str] = field(default_factory=list)


def _hash(*parts) -> str:
    return hashlib.sha256(json.dumps(parts, ensure_ascii=False).encode()).hexdigest()[:32]


def _write_atomic(path: Path, data: bytes) -> None:
    # Parallel jobs, or a build stopped half-way, must never leave a torn cache entry.
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=".tmp-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def _run(cmd: list[str], data: bytes) -> bytes:
    try:
        done = subprocess.run(cmd, input=data, capture_output=True)
    except FileNotFoundError:
        raise SpeechError(f"{cmd[0]} is not installed (scripts/install-deps.sh installs it)") from None
    if done.returncode != 0:
        raise SpeechError(f"{cmd[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


class Synthesiser:
    def __init__(self, settings: SpeechSettings, cache: Path, frame_rate: int):
        self.s = settings
        self.cache = Path(cache)
        self.fps = frame_rate
        self.lock = threading.Lock()
        self.pieces_spoken = 0

    # -- spoken pieces ------------------------------------------------------------------------
    def speak(self, text: str, rate: int, memo: dict) -> Speech:
        """The text spoken at `rate` words a minute, at espeak's own sample rate, quiet ends
        trimmed: its Urdu by the Urdu voice, its vowelled Arabic by the Arabic voice. Pieces
        live only as long as one clip's job (`memo`): they are cheap to speak again and large to
        keep, so only finished clips are cached."""
        key = (text, rate)
        if key in memo:
            return memo[key]
        out: Speech | None = None
        for lang, run in arabic_phonemes.runs(text):
            piece = self.speak_run(lang, run, rate)
            if out is None:
                out = piece
                continue
            if piece.rate != out.rate:
                raise SpeechError(f"espeak-ng's voices speak at {out.rate} and {piece.rate} Hz")
            out.pad_to(out.seconds + RUN_GAP)
            out.samples.extend(piece.samples)
        speech = out or Speech(22050, array.array("h"))
        memo[key] = speech
        return speech

    def speak_run(self, lang: str, text: str, rate: int) -> Speech:
        voice, data = self.s.voice, []
        if lang == "ar":
            try:
                ours = voice_data.ARABIC
                text = arabic_phonemes.to_espeak(text, tajweed=ours.ours)
                voice, rate, data = ARABIC_VOICE, round(rate * ARABIC_PACE), ours.args()
            except arabic_phonemes.ArabicError:
                pass  # the build has refused such prose; the Urdu voice reads it as before
        wav = _run(["espeak-ng", *data, "-v", voice, "-s", str(rate), "-p", str(self.s.pitch), "-b", "1",
                    "--stdin", "--stdout"], text.encode("utf-8"))
        with self.lock:
            self.pieces_spoken += 1
        return _trim(_parse_wav(wav))

    def rates(self) -> list[int]:
        """The rates a body may be spoken at to end by its frame: the set rate up to `fastest`
        (which the book's settings hold to the set rate and 10 %)."""
        out = []
        for factor in (1.0, 1.05, 1.1):
            r = min(self.s.fastest, round(self.s.rate * factor))
            if r not in out:
                out.append(r)
        return out

    def front_end(self, *texts: str) -> str:
        """What shapes the texts' Arabic, for cache keys: only texts that recite Arabic depend on it."""
        recites = any(lang == "ar" for text in texts for lang, _ in arabic_phonemes.runs(text))
        return f"{FRONT_END} {voice_data.ARABIC.digest}" if recites else ""

    # -- whole clips --------------------------------------------------------------------------
    def clip_key(self, job: ClipJob) -> str:
        s = self.s
        return _hash("clip", PIPELINE_VERSION, self.front_end(job.heading, *job.body), s.voice, s.rate, s.pitch,
                     s.fastest,
                     s.bitrate, self.fps,
                     job.family, job.play, job.end, job.heading, job.body)

    def cached(self, job: ClipJob) -> ClipAudio | None:
        key = self.clip_key(job)
        opus = self.cache / "clips" / f"{key}.opus"
        meta = self.cache / "clips" / f"{key}.json"
        if not (opus.is_file() and meta.is_file()):
            return None
        try:
            m = json.loads(meta.read_text())
            return ClipAudio(job.cls, opus, m["seconds"], m["end"], m.get("notes", []))
        except (ValueError, KeyError):
            return None

    def make(self, job: ClipJob) -> ClipAudio:
        found = self.cached(job)
        if found is not None:
            return found
        speech, end, notes = self.layout(job, {})
        # One resampling of the whole clip, then exact length at 48 kHz: M frames when M is
        # given, so the stream ends with the clip's last narrated frame.
        raw = _run(["sox", "-q", "-t", "raw", "-r", str(speech.rate), "-e", "signed-integer", "-b", "16", "-c", "1",
                    "-L", "-", "-t", "raw", "-r", str(SAMPLE_RATE), "-e", "signed-integer", "-b", "16", "-c", "1",
                    "-L", "-"], _le_bytes(speech.samples))
        samples = array.array("h")
        samples.frombytes(raw[: len(raw) // 2 * 2])
        if sys.byteorder != "little":
            samples.byteswap()
        if job.end is not None:
            target = round(job.end / self.fps * SAMPLE_RATE)
        else:
            target = round(len(speech.samples) / speech.rate * SAMPLE_RATE)
        _fit_length(samples, target)
        if job.end is None:
            end = math.ceil(len(samples) * self.fps / SAMPLE_RATE)
        opus = _run(["opusenc", "--quiet", "--bitrate", str(self.s.bitrate), "--serial", "1",
                     "--raw", "--raw-rate", str(SAMPLE_RATE), "--raw-chan", "1", "--raw-bits", "16",
                     "--raw-endianness", "0", "-", "-"], _le_bytes(samples))
        key = self.clip_key(job)
        path = self.cache / "clips" / f"{key}.opus"
        seconds = len(samples) / SAMPLE_RATE
        _write_atomic(path, opus)
        _write_atomic(path.with_suffix(".json"),
                      json.dumps({"class": job.cls, "seconds": seconds, "end": end, "notes": notes}).encode())
        return ClipAudio(job.cls, path, seconds, end, notes, synthesised=True)

    def layout(self, job: ClipJob, memo: dict) -> tuple[Speech, int | None, list[str]]:
        fps = self.fps
        notes: list[str] = []
        lead_room = (job.play - 1) / fps - LEAD_GUARD
        body_at = job.play / fps + BODY_START
        heading = None
        for rate in self.rates():
            spoken = self.speak(job.heading, rate, memo)
            if spoken.seconds <= lead_room:
                heading = spoken
                break
        out = Speech(spoken.rate, array.array("h"))
        prefix = Speech(spoken.rate, array.array("h"))
        if heading is not None:
            start = HEAD_START if heading.seconds + HEAD_START <= lead_room else 0.0
            out.pad_to(start)
            out.samples.extend(heading.samples)
        else:
            # A lead-in of a few frames holds no words: the heading opens the body instead.
            prefix.samples.extend(self.speak(job.heading, self.s.rate, memo).samples)
            prefix.pad_to(prefix.seconds + HEADING_PAUSE)
        out.pad_to(body_at)

        if job.end is None:
            out.samples.extend(prefix.samples)
            out.samples.extend(self.speak(" ".join(job.body), self.s.rate, memo).samples)
            out.pad_to(out.seconds + TAIL)
            return out, None, notes   # the stream's length sets the end frame

        room = (job.end - 1) / fps - LEAD_GUARD - body_at - prefix.seconds
        body, how = self.fit(job, room, memo)
        if how:
            notes.append(f"{job.cls}: {how} (end frame {job.end})")
        out.samples.extend(prefix.samples)
        out.samples.extend(body.samples)
        return out, job.end, notes

    def fit(self, job: ClipJob, room: float, memo: dict) -> tuple[Speech, str]:
        """The body ending within END_SLACK of `room` seconds: as written if it does, else
        faster, else shorter; or, where it ends too early, slower, else with longer pauses."""
        text = " ".join(job.body)
        slower = self.s.rate
        for rate in self.rates():
            spoken = self.speak(text, rate, memo)
            if spoken.seconds <= room:
                if rate == self.s.rate:
                    if room - spoken.seconds > END_SLACK:
                        return self.stretch(job, room, memo)
                    return spoken, ""
                rate, spoken = self.slowest_fitting(text, slower, rate, spoken, room, memo)
                return spoken, f"spoken at {rate} words a minute"
            slower = rate
        fastest = self.rates()[-1]
        needed = spoken.seconds
        overhead = (job.end - 1) / self.fps - room
        frames = math.ceil((needed + overhead) * self.fps) + 1
        message = (f"its page's narration lasts {needed:.1f} s even at {fastest} words a minute (the fastest "
                   f"natural rate: the set rate and 10 %), and frame {job.end} leaves {max(room, 0):.1f} s for it: "
                   f"set the end frame to {frames} or more (nothing is cut)")
        if job.where:
            raise SourceError(job.where[0], job.where[1], message)
        raise SpeechError(f"{job.cls}: {message}")

    def slowest_fitting(self, text: str, too_slow: int, rate: int, spoken: Speech, room: float,
                        memo: dict) -> tuple[int, Speech]:
        """The rates between steps, 5 words a minute apart: the slowest that still fits ends
        closest to the end frame."""
        for slower in range(rate - 5, too_slow, -5):
            if room - spoken.seconds <= END_SLACK:
                break
            candidate = self.speak(text, slower, memo)
            if candidate.seconds > room:
                break
            rate, spoken = slower, candidate
        return rate, spoken

    def stretch(self, job: ClipJob, room: float, memo: dict) -> tuple[Speech, str]:
        """A body that would end too early for its end frame: slower, then with its sentences
        spread apart. What is still left over is reported, not filled with anything generic."""
        text = " ".join(job.body)
        rate = self.s.rate
        spoken = self.speak(text, rate, memo)
        for slower in range(self.s.rate - 5, round(self.s.rate * SLOWEST) - 1, -5):
            candidate = self.speak(text, slower, memo)
            if candidate.seconds > room:
                break
            rate, spoken = slower, candidate
            if room - spoken.seconds <= END_SLACK:
                return spoken, f"spoken at {rate} words a minute"
        sentences = [s for part in job.body for s in SENTENCE_END.split(part) if s.strip()]
        pieces = [self.speak(s, rate, memo) for s in sentences]
        gaps = len(pieces) - 1
        if gaps > 0:
            # a sample short of the room per gap, so rounding to samples never runs past it
            pause = min(LONGEST_PAUSE, (room - sum(p.seconds for p in pieces)) / gaps - 1 / pieces[0].rate)
            if pause > 0:
                out = Speech(pieces[0].rate, array.array("h"))
                for n, p in enumerate(pieces):
                    if n:
                        out.pad_to(out.seconds + pause)
                    out.samples.extend(p.samples)
                if out.seconds <= room:
                    spoken = out
        how = f"spoken at {rate} words a minute" if rate != self.s.rate else ""
        if gaps > 0 and spoken.seconds > self.speak(text, rate, memo).seconds:
            how = (how + ", " if how else "") + "with longer pauses between sentences"
        short = room - spoken.seconds
        if short > END_SLACK:
            how = (how + "; " if how else "") + f"its text ends {short:.1f} s before the end frame: the page needs more"
        return spoken, how


@dataclass
class Speech:
    rate: int                 # samples a second
    samples: array.array

    @property
    def seconds(self) -> float:
        return len(self.samples) / self.rate

    def pad_to(self, seconds: float) -> None:
        missing = round(seconds * self.rate) - len(self.samples)
        if missing > 0:
            self.samples.extend(array.array("h", bytes(2 * missing)))


def _parse_wav(data: bytes) -> Speech:
    """espeak-ng's WAV on a pipe: RIFF sizes may be bogus, so find the chunks by walking."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SpeechError("espeak-ng did not write a WAV stream")
    pos, rate = 12, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        if tag == b"fmt ":
            channels = int.from_bytes(data[pos + 10:pos + 12], "little")
            rate = int.from_bytes(data[pos + 12:pos + 16], "little")
            bits = int.from_bytes(data[pos + 22:pos + 24], "little")
            if channels != 1 or bits != 16:
                raise SpeechError(f"espeak-ng wrote {channels} channels of {bits} bits, not mono 16-bit")
        elif tag == b"data":
            body = data[pos + 8:]
            if size < len(body):
                body = body[:size]
            samples = array.array("h")
            samples.frombytes(body[: len(body) // 2 * 2])
            if sys.byteorder != "little":
                samples.byteswap()
            if rate is None:
                raise SpeechError("espeak-ng's WAV stream has no format chunk")
            return Speech(rate, samples)
        pos += 8 + size + (size & 1)
    raise SpeechError("espeak-ng's WAV stream has no data")


def _fit_length(samples: array.array, target: int) -> None:
    if len(samples) < target:
        samples.extend(array.array("h", bytes(2 * (target - len(samples)))))
    else:
        del samples[target:]


def _trim(speech: Speech) -> Speech:
    samples = speech.samples
    first = next((i for i, v in enumerate(samples) if abs(v) > SILENCE_LEVEL), None)
    if first is None:
        return Speech(speech.rate, array.array("h"))
    last = next(i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > SILENCE_LEVEL)
    start = max(0, first - speech.rate // 50)
    stop = min(len(samples), last + speech.rate // 16)
    return Speech(speech.rate, samples[start:stop])


def _le_bytes(samples: array.array) -> bytes:
    if sys.byteorder == "little":
        return samples.tobytes()
    swapped = array.array("h", samples)
    swapped.byteswap()
    return swapped.tobytes()


class Progress:
    """A bar on stderr: redrawn in place on a terminal, a line per tenth in a log."""

    def __init__(self, total: int, label: str, stream=None, unit: str = "clips"):
        self.total = total
        self.label = label
        self.unit = unit
        self.stream = stream or sys.stderr
        self.tty = hasattr(self.stream, "isatty") and self.stream.isatty()
        self.done = 0
        self.made = 0
        self.lock = threading.Lock()
        self.last_tenth = -1
        self.started = time.monotonic()

    def step(self, synthesised: bool) -> None:
        with self.lock:
            self.done += 1
            self.made += synthesised
            self.draw()

    def draw(self) -> None:
        if self.total == 0:
            return
        frac = self.done / self.total
        if self.tty:
            width = 32
            full = int(frac * width)
            bar = "#" * full + "-" * (width - full)
            self.stream.write(f"\r{self.label} [{bar}] {self.done}/{self.total} "
                              f"({self.made} new, {time.monotonic() - self.started:.1f} s)")
            if self.done == self.total:
                self.stream.write("\n")
            self.stream.flush()
        else:
            # A log gets a line a tenth while clips are being made, and the last line always.
            tenth = int(frac * 10)
            if tenth != self.last_tenth and (self.made or self.done == self.total):
                self.last_tenth = tenth
                self.stream.write(f"{self.label}: {self.done}/{self.total} {self.unit} ({self.made} new)\n")
                self.stream.flush()


def synthesise_all(jobs: list[ClipJob], settings: SpeechSettings, cache: Path, frame_rate: int,
                   workers: int | None = None, stream=None) -> tuple[dict[str, ClipAudio], SpeechReport]:
    synth = Synthesiser(settings, cache, frame_rate)
    report = SpeechReport(clips=len(jobs))
    started = time.monotonic()
    progress = Progress(len(jobs), "speech", stream)
    results: dict[str, ClipAudio] = {}
    workers = workers or os.cpu_count() or 2

    refused: list[SourceError] = []

    def one(job: ClipJob) -> ClipAudio | None:
        try:
            audio = synth.make(job)
        except SourceError as e:
            refused.append(e)    # every row that needs a later end frame, in one run
            return None
        progress.step(audio.synthesised)
        return audio

    # Longest first, so a long narration does not start last and hold up the end of the build.
    def cost(job: ClipJob) -> float:
        spoken = sum(len(t) for t in job.body) / 12  # about 12 characters a second
        return max(spoken, (job.end or 0) / frame_rate)

    with ThreadPoolExecutor(max_workers=workers) as pool:
        for audio in pool.map(one, sorted(jobs, key=cost, reverse=True)):
            if audio is not None:
                results[audio.cls] = audio
    if refused:
        raise SourceErrors(sorted(refused, key=str))
    report.seconds = time.monotonic() - started
    report.synthesised = sum(a.synthesised for a in results.values())
    report.pieces_spoken = synth.pieces_spoken
    report.audio_seconds = sum(a.seconds for a in results.values())
    report.notes = [n for a in results.values() if a.synthesised for n in a.notes]
    return results, report


def copy_if_changed(src: Path, dst: Path) -> bool:
    if dst.is_file() and dst.stat().st_size == src.stat().st_size and dst.read_bytes() == src.read_bytes():
        return False
    dst.parent.mkdir(parents=True, exist_ok=True)
    tmp = dst.with_name(f".tmp-{dst.name}")
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)
    return True
