#!/usr/bin/env python3
"""Compiles assets/ into the bundle: document.json, the narration audio and the pictures.

    python3 tools/build_content.py --assets assets --out build/bundle --cache build/speech-cache
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # the build runs from the source tree; leave no __pycache__ in it
sys.path.insert(0, str(Path(__file__).resolve().parent))

from content.build import build, summary  # noqa: E402
from content.errors import SourceError, SourceErrors  # noqa: E402
from content.drawings import RenderError  # noqa: E402
from content.quran import REFERENCE  # noqa: E402
from content.speech import SpeechError  # noqa: E402
from content.voice_data import VoiceDataError  # noqa: E402


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", required=True, type=Path, help="the authored sources")
    parser.add_argument("--out", required=True, type=Path, help="the bundle folder to write")
    parser.add_argument("--cache", required=True, type=Path, help="where spoken audio is kept between builds")
    parser.add_argument("--reference", type=Path, default=REFERENCE,
                        help="the quran-json text that Quranic lines are checked against")
    parser.add_argument("--voice-data", type=Path, default=None,
                        help="the folder tools/build_voice_data.py compiled the Arabic voice's phoneme data into "
                             "(default: espeak-ng's installed data, without the tajweed phonemes)")
    parser.add_argument("--jobs", type=int, default=None, help="parallel synthesis jobs (default: one per CPU)")
    args = parser.parse_args(argv)
    try:
        report = build(args.assets, args.out, args.cache, workers=args.jobs, reference=args.reference,
                       voice=args.voice_data)
    except SourceErrors as e:
        for err in e.errors:
            print(f"error: {err}", file=sys.stderr)
        print(f"build_content: {len(e.errors)} broken source(s), nothing written", file=sys.stderr)
        return 1
    except SourceError as e:
        print(f"error: {e}", file=sys.stderr)
        print("build_content: 1 broken source, nothing written", file=sys.stderr)
        return 1
    except SpeechError as e:
        print(f"error: speech: {e}", file=sys.stderr)
        return 2
    except VoiceDataError as e:
        print(f"error: voice data: {e}", file=sys.stderr)
        return 2
    except RenderError as e:
        print(f"error: pictures: {e}", file=sys.stderr)
        return 2
    for line in summary(report):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
