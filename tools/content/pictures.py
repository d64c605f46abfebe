"""Pictures: PNG files under assets/pictures/, copied into the bundle under the same path."""

from __future__ import annotations

import struct
from pathlib import Path

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PictureError(Exception):
    pass


def png_size(path: Path, shown: str | None = None) -> tuple[int, int]:
    """Width and height from the PNG header; `shown` is how messages name the file."""
    shown = shown or str(path)
    try:
        with open(path, "rb") as f:
            head = f.read(33)
    except FileNotFoundError:
        raise PictureError(f"{shown} does not exist (pictures live under assets/)") from None
    except OSError as e:
        raise PictureError(f"{shown} cannot be read: {e.strerror}") from None
    if len(head) < 33 or head[:8] != SIGNATURE or head[12:16] != b"IHDR":
        raise PictureError(f"{shown} is not a PNG file")
    w, h = struct.unpack(">II", head[16:24])
    if w == 0 or h == 0:
        raise PictureError(f"{shown} has no pixels")
    return w, h


def bundle_path(source: str) -> str:
    """Where a picture given relative to assets/ lands, relative to the bundle."""
    return Path(source).as_posix()
