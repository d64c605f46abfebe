"""Speaking vowelled Arabic: the one place the recitation lines are turned into sound.

Until a pronunciation front end exists this is espeak-ng's Arabic voice reading the vowelled text
itself (which drops the vowel after a shadda). A front end `to_espeak(arabic) -> phonemes` is wired
in by `_espeak_input` alone: `return f"[[{to_espeak(arabic)}]]", []`, espeak-ng's phoneme input.
The segment cache is keyed by `settings()`: add the front end's version there.
"""

from __future__ import annotations

from .speech import Speech, _parse_wav, _run, _trim

VOICE = "ar"
RATE = 130    # words a minute: recitation is slower than narration
PITCH = 45


def _espeak_input(arabic: str) -> tuple[str, list[str]]:
    """What espeak-ng reads for the text, and the options that say how to read it."""
    return arabic, []


def speak_arabic(arabic: str) -> Speech:
    """The vowelled text spoken, at espeak's own sample rate, quiet ends trimmed."""
    text, options = _espeak_input(arabic)
    wav = _run(["espeak-ng", "-v", VOICE, "-s", str(RATE), "-p", str(PITCH), "-b", "1", *options,
                "--stdin", "--stdout"], text.encode("utf-8"))
    return _trim(_parse_wav(wav))


def settings() -> list:
    """Everything that shapes the sound, for cache keys."""
    return [VOICE, RATE, PITCH]
