#!/usr/bin/env python3
"""Compiles the Arabic voice's phoneme data: espeak-ng's phoneme sources with our Arabic table.

    python3 tools/build_voice_data.py --source /usr/local/src/zelvaro/espeak-ng --out build/voice
    echo "[[s[i'R.a.:t[]]" | espeak-ng --path=build/voice -v ar -q --ipa
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import voice_data  # noqa: E402


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, default=voice_data.DEFAULT_SOURCE,
                        help="espeak-ng's unpacked Debian source package (scripts/install-deps.sh puts it there)")
    parser.add_argument("--out", required=True, type=Path, help="the folder to pass to espeak-ng as --path")
    args = parser.parse_args(argv)
    try:
        digest = voice_data.build(args.source, args.out)
    except voice_data.VoiceDataError as e:
        print(f"error: voice data: {e}", file=sys.stderr)
        return 1
    print(f"voice data: espeak-ng's phonemes with our Arabic table compiled into {args.out} ({digest})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
