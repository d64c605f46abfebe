"""The more-apps list: assets/self_advert/apps.toml -> bundle/self_advert/app_list.xml and logos.

The list file is what the application reads at run time: UTF-8 beginning with a byte order
mark, no XML declaration, a root element `root` with one `app` per row (`title`, `type`, `logo`
attributes and the address as a CDATA section in an `app_url` child). Each logo is drawn from an
SVG source of our own with rsvg-convert (librsvg) into a 120 by 120 PNG.
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import tomllib
from dataclasses import dataclass
from pathlib import Path
from xml.sax.saxutils import quoteattr

from .errors import Collector, SourceError

SOURCE = Path("self_advert/apps.toml")
LOGO_SOURCES = Path("self_advert/logo")
LIST_FILE = Path("self_advert/app_list.xml")
LOGO_DIR = Path("self_advert/logo")
LOGO_SIZE = 120
FIELDS = {"title", "type", "logo", "url"}
LOGO_NAME = re.compile(r"^[a-z0-9_]+$")
ADDRESS = re.compile(r"^https://[A-Za-z0-9.-]+\.[A-Za-z]+/[!-~]*$")


@dataclass
class AppRow:
    title: str
    type: str
    logo: str  # the SVG's name without its extension
    url: str


def load(assets: Path) -> list[AppRow]:
    path = assets / SOURCE
    where = SOURCE.as_posix()
    try:
        data = tomllib.loads(path.read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise SourceError(where, "file", "is missing")
    except (tomllib.TOMLDecodeError, UnicodeDecodeError) as e:
        raise SourceError(where, "file", f"cannot be read: {e}")
    errors = Collector()
    unknown = set(data) - {"apps"}
    if unknown:
        errors.errors.append(SourceError(where, ", ".join(sorted(unknown)), "unknown field"))
    rows = []
    for i, app in enumerate(data.get("apps", []), start=1):
        field = f"apps[{i}]"
        bad = set(app) - FIELDS
        missing = FIELDS - set(app)
        if bad or missing:
            why = "; ".join(filter(None, [f"unknown {', '.join(sorted(bad))}" if bad else "",
                                          f"missing {', '.join(sorted(missing))}" if missing else ""]))
            errors.errors.append(SourceError(where, field, why))
            continue
        row = AppRow(**{k: str(app[k]) for k in FIELDS})
        if not row.title.strip():
            errors.errors.append(SourceError(where, f"{field}.title", "is empty"))
        if row.type != "free":
            errors.errors.append(SourceError(where, f"{field}.type", f"must be \"free\", is {row.type!r}"))
        if not ADDRESS.match(row.url) or "]]>" in row.url:
            errors.errors.append(SourceError(where, f"{field}.url", f"must be an https address, is {row.url!r}"))
        if not LOGO_NAME.match(row.logo):
            errors.errors.append(SourceError(where, f"{field}.logo", "must be a plain name (a-z, 0-9, _)"))
        elif not (assets / LOGO_SOURCES / f"{row.logo}.svg").is_file():
            errors.errors.append(SourceError(where, f"{field}.logo",
                                             f"{(LOGO_SOURCES / (row.logo + '.svg')).as_posix()} is missing"))
        rows.append(row)
    if not rows and not errors.errors:
        errors.errors.append(SourceError(where, "apps", "lists no application"))
    errors.check()
    return rows


def list_xml(rows: list[AppRow]) -> bytes:
    lines = ["<root>"]
    for r in rows:
        logo = (LOGO_DIR / f"{r.logo}.png").as_posix()
        lines.append(f"  <app title={quoteattr(r.title)} type={quoteattr(r.type)} logo={quoteattr(logo)}>")
        lines.append(f"    <app_url><![CDATA[{r.url}]]></app_url>")
        lines.append("  </app>")
    lines.append("</root>")
    return "\ufeff".encode("utf-8") + ("\n".join(lines) + "\n").encode("utf-8")


def _write_if_changed(target: Path, data: bytes) -> None:
    if target.is_file() and target.read_bytes() == data:
        return
    target.parent.mkdir(parents=True, exist_ok=True)
    tmp = target.with_name("." + target.name + ".tmp")
    tmp.write_bytes(data)
    os.replace(tmp, target)


def draw_logo(svg: Path, png: Path) -> None:
    tool = shutil.which("rsvg-convert")
    if not tool:
        raise SourceError(svg.as_posix(), "logo", "rsvg-convert is not installed (Debian: librsvg2-bin)")
    tmp = png.with_name("." + png.name + ".tmp")
    png.parent.mkdir(parents=True, exist_ok=True)
    done = subprocess.run([tool, "--width", str(LOGO_SIZE), "--height", str(LOGO_SIZE),
                           "--format", "png", "--output", str(tmp), str(svg)],
                          capture_output=True, text=True)
    if done.returncode != 0:
        tmp.unlink(missing_ok=True)
        raise SourceError(svg.as_posix(), "logo", f"rsvg-convert failed: {done.stderr.strip()}")
    os.replace(tmp, png)


def build(assets: Path, out: Path) -> int:
    """Writes the list and the logos; returns how many logos were (re)drawn."""
    rows = load(assets)
    drawn = 0
    wanted = set()
    for r in rows:
        svg = assets / LOGO_SOURCES / f"{r.logo}.svg"
        png = out / LOGO_DIR / f"{r.logo}.png"
        wanted.add(png.name)
        if not png.is_file() or png.stat().st_mtime < svg.stat().st_mtime:
            draw_logo(svg, png)
            drawn += 1
    for old in (out / LOGO_DIR).glob("*.png"):
        if old.name not in wanted:
            old.unlink()
    _write_if_changed(out / LIST_FILE, list_xml(rows))
    return drawn
