"""Drawings: SVG sources under assets/drawings/, rendered by rsvg-convert into the bundle.

Each assets/drawings/NAME.svg is the bitmap symbol NAME, as large in stage units as the SVG's
own width and height, so a page names it with `picture = "NAME"`. It is rendered at that size,
`drawings/NAME.png`, and at twice it, `drawings/NAME@2x.png`, which the runtime draws in windows
of two or more pixels a unit. Renders are cached under --cache/drawings by a hash of the SVG, the
scale and the renderer's version, so a rebuild renders only the drawings that changed.
"""

from __future__ import annotations

import hashlib
import math
import os
import re
import subprocess
import threading
import time
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from .errors import Collector, SourceError
from .fields import NAME
from .sources import rel
from .symbols import Symbol

FOLDER = "drawings"
SCALES = (1, 2)
LENGTH = re.compile(r"^\s*([0-9]+(?:\.[0-9]+)?)\s*(px)?\s*$")


class RenderError(Exception):
    pass


@dataclass
class Drawing:
    name: str
    source: Path
    shown: str          # how messages name the file
    width: float
    height: float

    def bundle_file(self, scale: int) -> str:
        suffix = "" if scale == 1 else f"@{scale}x"
        return f"{FOLDER}/{self.name}{suffix}.png"


@dataclass
class DrawingReport:
    drawings: int = 0
    rendered: int = 0
    seconds: float = 0.0


def _length(value: str | None, what: str, shown: str) -> float:
    m = LENGTH.match(value or "")
    if not m or float(m.group(1)) <= 0:
        raise SourceError(shown, what, f"must be a length in stage units (px), is {value!r}")
    return float(m.group(1))


def read_drawing(path: Path, shown: str) -> Drawing:
    name = path.stem
    if not NAME.match(name):
        raise SourceError(shown, "", f"{name!r} cannot be a symbol's class: name drawings like ill_wudu_hands")
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        raise SourceError(shown, "", f"is not well-formed SVG: {e}") from None
    except OSError as e:
        raise SourceError(shown, "", f"cannot be read: {e.strerror}") from None
    if root.tag not in ("svg", "{http://www.w3.org/2000/svg}svg"):
        raise SourceError(shown, "", f"is not an SVG drawing (its root element is {root.tag!r})")
    return Drawing(name, path, shown, _length(root.get("width"), "width", shown),
                   _length(root.get("height"), "height", shown))


def load(assets: Path) -> tuple[list[Drawing], list[Symbol]]:
    """The drawings and the bitmap symbols that show them."""
    folder = Path(assets) / FOLDER
    drawings: list[Drawing] = []
    errors = Collector()
    for path in sorted(folder.glob("*.svg")) if folder.is_dir() else []:
        found = errors.run(read_drawing, path, rel(Path(assets), path))
        if found is not None:
            drawings.append(found)
    errors.check()
    symbols = [Symbol(d.name, "bitmap", {"file": d.bundle_file(1), "width": d.width, "height": d.height},
                      d.shown, "") for d in drawings]
    return drawings, symbols


def renderer_version() -> str:
    try:
        done = subprocess.run(["rsvg-convert", "--version"], capture_output=True, text=True)
    except FileNotFoundError:
        raise RenderError("rsvg-convert is not installed (scripts/install-deps.sh installs librsvg2-bin)") from None
    return done.stdout.strip()


def _render(drawing: Drawing, scale: int, target: Path) -> None:
    w, h = math.ceil(drawing.width * scale), math.ceil(drawing.height * scale)
    tmp = target.with_name(f".tmp-{os.getpid()}-{threading.get_ident()}-{target.name}")
    done = subprocess.run(["rsvg-convert", "--format", "png", "--width", str(w), "--height", str(h),
                           "--output", str(tmp), str(drawing.source)], capture_output=True, text=True)
    if done.returncode != 0 or not tmp.is_file():
        if tmp.exists():
            tmp.unlink()
        raise RenderError(f"{drawing.shown}: rsvg-convert failed ({done.returncode}): {done.stderr.strip()}")
    os.replace(tmp, target)


def render_all(drawings: list[Drawing], cache: Path, workers: int | None = None,
               progress=None) -> tuple[dict[str, Path], DrawingReport]:
    """Bundle path -> rendered file in the cache, for every drawing at every scale."""
    started = time.monotonic()
    report = DrawingReport(drawings=len(drawings))
    folder = Path(cache) / FOLDER
    folder.mkdir(parents=True, exist_ok=True)
    version = renderer_version() if drawings else ""
    lock = threading.Lock()
    out: dict[str, Path] = {}

    def one(drawing: Drawing) -> None:
        svg = drawing.source.read_bytes()
        made = False
        for scale in SCALES:
            key = hashlib.sha256(b"\0".join([svg, str(scale).encode(), version.encode()])).hexdigest()[:32]
            target = folder / f"{key}.png"
            if not target.is_file():
                _render(drawing, scale, target)
                made = True
            with lock:
                out[drawing.bundle_file(scale)] = target
        with lock:
            report.rendered += made
        if progress is not None:
            progress.step(made)

    with ThreadPoolExecutor(max_workers=workers or os.cpu_count() or 2) as pool:
        list(pool.map(one, drawings))
    report.seconds = time.monotonic() - started
    return out, report
