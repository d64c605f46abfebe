"""Speaking vowelled Arabic: the one place the recitation lines are turned into sound.

espeak-ng's Arabic voice speaks the phonemes of our pronunciation front end (arabic_phonemes),
given as its phoneme input, from the phoneme data compiled with our Arabic table (voice_data); a
line the front end cannot read (a letter outside Arabic) is left to espeak-ng's own reading. The
segment cache is keyed by `settings()`, the front end's rules and the data's digest among them.
"""

from __future__ import annotations

from . import arabic_phonemes, voice_data
from .speech import Speech, _parse_wav, _run, _trim

VOICE = "ar"
RATE = 130    # words a minute: recitation is slower than narration
PITCH = 45


def _espeak_input(arabic: str) -> tuple[str, list[str]]:
    """What espeak-ng reads for the text, and the options that say how to read it."""
    voice = voice_data.ARABIC
    try:
        return arabic_phonemes.to_espeak(arabic, tajweed=voice.ours), voice.args()
    except arabic_phonemes.ArabicError:
        return arabic, voice.args()


def speak_arabic(arabic: str) -> Speech:
    """The vowelled text spoken, at espeak's own sample rate, quiet ends trimmed."""
    text, options = _espeak_input(arabic)
    wav = _run(["espeak-ng", *options, "-v", VOICE, "-s", str(RATE), "-p", str(PITCH), "-b", "1",
                "--stdin", "--stdout"], text.encode("utf-8"))
    return _trim(_parse_wav(wav))


def settings() -> list:
    """Everything that shapes the sound, for cache keys."""
    return [VOICE, RATE, PITCH, arabic_phonemes.RULES, voice_data.ARABIC.digest]
