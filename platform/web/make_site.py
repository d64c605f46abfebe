#!/usr/bin/env python3
"""Assembles the web app: the page, the module, the icons and the bundle in one static folder.

files.json tells the page which bundle files its first paint needs (fetched at start) and
which are fetched when a page needs them (the audio); the service worker's cache is named by
a hash of everything, so a new build replaces the old one on the phone."""

import argparse
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

PAGE_FILES = ["index.html", "zelvaro-web.js", "manifest.webmanifest"]
MODULE_FILES = ["zelvaro.js", "zelvaro.wasm"]
ICON_SIZES = [192, 512]
LAZY_FOLDERS = ("audio/",)


def sync_tree(src: Path, dst: Path) -> list[str]:
    """Copies src into dst (unchanged files left alone), removes what src no longer has."""
    wanted = []
    for f in sorted(p for p in src.rglob("*") if p.is_file()):
        rel = f.relative_to(src).as_posix()
        wanted.append(rel)
        target = dst / rel
        if target.exists() and target.stat().st_size == f.stat().st_size and \
                target.stat().st_mtime >= f.stat().st_mtime:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(f, target)
    keep = set(wanted)
    if dst.exists():
        for f in sorted(p for p in dst.rglob("*") if p.is_file()):
            if f.relative_to(dst).as_posix() not in keep:
                f.unlink()
    return wanted


def render_icons(svg: Path, out: Path) -> None:
    for size in ICON_SIZES:
        target = out / f"icon-{size}.png"
        if target.exists() and target.stat().st_mtime >= svg.stat().st_mtime:
            continue
        try:
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(target),
                            str(svg)], check=True)
        except (OSError, subprocess.CalledProcessError) as e:
            sys.exit(f"error: {svg}: cannot render the icon with rsvg-convert: {e}")


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", type=Path, required=True)
    ap.add_argument("--module", type=Path, required=True)
    ap.add_argument("--bundle", type=Path, required=True)
    ap.add_argument("--out", type=Path, required=True)
    a = ap.parse_args()

    a.out.mkdir(parents=True, exist_ok=True)
    for name in PAGE_FILES:
        shutil.copy2(a.page / name, a.out / name)
    for name in MODULE_FILES:
        shutil.copy2(a.module / name, a.out / name)
    render_icons(a.page / "icon.svg", a.out)
    bundle = sync_tree(a.bundle, a.out / "bundle")

    eager = [f for f in bundle if not f.startswith(LAZY_FOLDERS)]
    lazy = [f for f in bundle if f.startswith(LAZY_FOLDERS)]
    digest = hashlib.sha256()
    shell = PAGE_FILES + MODULE_FILES + [f"icon-{s}.png" for s in ICON_SIZES]
    for rel in shell + ["bundle/" + f for f in bundle]:
        digest.update(rel.encode())
        digest.update((a.out / rel).read_bytes())
    version = digest.hexdigest()[:16]
    sizes = {f: (a.out / "bundle" / f).stat().st_size for f in bundle}
    (a.out / "files.json").write_text(json.dumps(
        {"version": version, "eager": eager, "lazy": lazy, "sizes": sizes}, indent=1))

    precache = ["./"] + shell + ["files.json"] + ["bundle/" + f for f in eager]
    sw = (a.page / "sw.js").read_text()
    sw = sw.replace("'__VERSION__'", json.dumps(version)).replace("__PRECACHE__", json.dumps(precache))
    (a.out / "sw.js").write_text(sw)
    first = sum(sizes[f] for f in eager) + sum((a.out / f).stat().st_size for f in shell)
    print(f"web site: {a.out} ({len(bundle)} bundle files, {first / 1e6:.1f} MB before the first "
          f"frame, {sum(sizes[f] for f in lazy) / 1e6:.1f} MB of audio on demand)")


if __name__ == "__main__":
    main()
