#!/usr/bin/env python3
"""Cuts each bundled font down to the glyphs the bundle's texts can reach.

The characters are every one in the given text files (the document, the credits, the more-apps
list, the application's sources for the strings it writes itself) plus printable ASCII and both
sets of Arabic digits, so a number or a name typed on the keyboard still draws. The layout tables
keep every script and the features a shaper applies by default for those characters, so
shaping picks the same glyphs as with the full face. Needs fontTools (Debian's python3-fonttools)."""

import argparse
import sys
from pathlib import Path

try:
    from fontTools import subset
except ImportError:
    sys.exit("error: fontTools is missing: install Debian's python3-fonttools "
             "(scripts/install-deps.sh --web)")

ALWAYS = set(range(0x20, 0x7F)) | set(range(0x660, 0x66A)) | set(range(0x6F0, 0x6FA)) | {
    0xA0, 0x200C, 0x200D, 0x200E, 0x200F, 0x2026, 0x25CC}


def characters(sources: list[Path]) -> set[int]:
    chars = set(ALWAYS)
    for src in sources:
        files = sorted(p for p in src.rglob("*") if p.is_file()) if src.is_dir() else [src]
        for f in files:
            try:
                text = f.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue  # not text: nothing of it is drawn
            chars.update(ord(c) for c in text if ord(c) >= 0x20)
    return chars


def subset_font(src: Path, dst: Path, chars: set[int]) -> None:
    options = subset.Options()
    # fontTools' default features are the ones a shaper applies by itself, which is all the text
    # engine asks for.
    options.layout_scripts = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    # The text engine renders unhinted (FreeType's NO_HINTING, HarfBuzz's own advances): the
    # hinting programs are never run.
    options.hinting = False
    options.legacy_kern = True
    options.symbol_cmap = True
    try:
        font = subset.load_font(str(src), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=chars)
        subsetter.subset(font)
        dst.parent.mkdir(parents=True, exist_ok=True)
        subset.save_font(font, str(dst), options)
    except Exception as e:  # fontTools raises many kinds for a damaged face
        sys.exit(f"error: {src}: cannot subset the font: {e}")


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--fonts", type=Path, required=True, help="folder of the bundle's fonts")
    ap.add_argument("--out", type=Path, required=True, help="folder for the cut fonts")
    ap.add_argument("--text", type=Path, action="append", default=[],
                    help="a file or folder whose characters are drawn (repeatable)")
    a = ap.parse_args()
    chars = characters(a.text)
    for f in sorted(a.fonts.iterdir()):
        if f.suffix.lower() in (".ttf", ".otf"):
            subset_font(f, a.out / f.name, chars)


if __name__ == "__main__":
    main()
