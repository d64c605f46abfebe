#!/usr/bin/env python3
"""Writes the more-apps list and its logos into the bundle.

    python3 tools/build_self_advert.py --assets assets --out build/bundle
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from content import self_advert  # noqa: E402
from content.errors import SourceError, SourceErrors  # noqa: E402


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    args = parser.parse_args(argv)
    try:
        drawn = self_advert.build(args.assets, args.out)
    except SourceErrors as e:
        for err in e.errors:
            print(f"error: {err}", file=sys.stderr)
        return 1
    except SourceError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    print(f"self_advert: {drawn} logo(s) drawn")
    return 0


if __name__ == "__main__":
    sys.exit(main())
