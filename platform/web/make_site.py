#!/usr/bin/env python3
"""Assembles the web app: the page, the module, the icons and the bundle in one static folder.

files.json.gz tells the page what each bundle file is called on the site and how many bytes it
takes: the files the first paint needs (fetched at start, compressed where that saves), the
pictures (fetched as the page that shows them opens) and the audio (fetched as a page needs
it, or all at once when the reader asks for the book offline). The fonts are cut down to the
characters the bundle draws. The service worker's cache is named by a hash of everything, so
a new build replaces the old one on the phone."""

import argparse
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

PAGE_FILES = ["index.html", "zelvaro-web.js", "zelvaro.css", "manifest.webmanifest"]
MODULE_JS = "zelvaro.js"
MODULE_WASM = "zelvaro.wasm"
ICON_SIZES = [192, 512]
AUDIO = ("audio/",)
PICTURES = ("drawings/",)
# Shown only on screens that are never the first (the more-apps list): fetched right after the
# first frame.
SOON = ("self_advert/logo/",)
# Compressed on the site (the page inflates them) when that saves at least this share.
GZIP_SAVING = 0.1


def fresh(target: Path, *sources: Path) -> bool:
    return target.exists() and all(target.stat().st_mtime >= s.stat().st_mtime for s in sources)


def bundle_files(src: Path) -> list[str]:
    return [p.relative_to(src).as_posix() for p in sorted(src.rglob("*")) if p.is_file()]


def render_icons(svg: Path, out: Path) -> None:
    for size in ICON_SIZES:
        target = out / f"icon-{size}.png"
        if fresh(target, svg):
            continue
        try:
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(target),
                            str(svg)], check=True)
        except (OSError, subprocess.CalledProcessError) as e:
            sys.exit(f"error: {svg}: cannot render the icon with rsvg-convert: {e}")


def page_script(src: Path, out: Path) -> None:
    """The page's script without its comments and indentation (a third of its bytes, on a
    first visit that counts them); as written where node cannot strip it."""
    node = shutil.which("node") or shutil.which("nodejs")
    strip = Path(__file__).with_name("strip_comments.mjs")
    if node and subprocess.run([node, str(strip), str(src), str(out)]).returncode == 0:
        return
    print(f"web site: {src}: its comments could not be stripped; published as written")
    shutil.copy2(src, out)


def font_python() -> str:
    """A Python that has fontTools: this one, or Debian's, which python3-fonttools serves."""
    for exe in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([exe, "-c", "import fontTools"], capture_output=True).returncode == 0:
            return exe
    sys.exit("error: fontTools is missing: install Debian's python3-fonttools "
             "(scripts/install-deps.sh --web)")


def subset_fonts(bundle: Path, sources: Path, work: Path) -> Path:
    fonts = bundle / "fonts"
    texts = [bundle / "document.json", bundle / "credits.txt", bundle / "self_advert",
             sources / "app", sources / "runtime", sources / "shell"]
    texts = [t for t in texts if t.exists()]
    inputs = [p for t in texts for p in ([t] if t.is_file() else t.rglob("*")) if p.is_file()]
    inputs += list(fonts.iterdir()) + [sources / "tools" / "subset_fonts.py"]
    stamp = work / ".stamp"
    if not fresh(stamp, *inputs):
        args = [font_python(), str(sources / "tools" / "subset_fonts.py"), "--fonts", str(fonts),
                "--out", str(work)]
        for t in texts:
            args += ["--text", str(t)]
        subprocess.run(args, check=True)
        stamp.touch()
    return work


def publish(src: Path, out: Path, rel: str, compress: bool) -> tuple[str, int]:
    """Puts one file on the site, compressed where that pays; returns its name and bytes."""
    plain = out / rel
    packed = out / (rel + ".gz")
    if compress:
        if not fresh(packed, src):
            data = src.read_bytes()
            squeezed = gzip.compress(data, 9, mtime=0)
            packed.parent.mkdir(parents=True, exist_ok=True)
            if len(squeezed) <= len(data) * (1 - GZIP_SAVING):
                packed.write_bytes(squeezed)
                plain.unlink(missing_ok=True)
            else:
                packed.unlink(missing_ok=True)
        if packed.exists():
            plain.unlink(missing_ok=True)
            return rel + ".gz", packed.stat().st_size
    packed.unlink(missing_ok=True)
    if not (plain.exists() and plain.stat().st_size == src.stat().st_size and fresh(plain, src)):
        plain.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(src, plain)
    return rel, plain.stat().st_size


def optimise_module(wasm: Path, work: Path, keep_names: bool) -> Path:
    """The module run through Debian's binaryen for size; the unoptimised one if it is missing."""
    out = work / MODULE_WASM
    if fresh(out, wasm):
        return out
    opt = shutil.which("wasm-opt")
    if not opt:
        print("web site: no wasm-opt (Debian's binaryen): the module is not optimised for size")
        return wasm
    subprocess.run([opt, "-Oz", "--enable-bulk-memory", "--enable-sign-ext",
                    "--enable-mutable-globals", "--enable-nontrapping-float-to-int",
                    "--enable-simd", "--enable-exception-handling"]
                   + (["-g"] if keep_names else []) + [str(wasm), "-o", str(out)], check=True)
    return out


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", type=Path, required=True)
    ap.add_argument("--module", type=Path, required=True)
    ap.add_argument("--bundle", type=Path, required=True)
    ap.add_argument("--sources", type=Path, required=True, help="the project's root")
    ap.add_argument("--work", type=Path, required=True, help="a folder for build products")
    ap.add_argument("--out", type=Path, required=True)
    ap.add_argument("--keep-names", action="store_true",
                    help="keep the module's function names, for a profile")
    a = ap.parse_args()

    a.out.mkdir(parents=True, exist_ok=True)
    a.work.mkdir(parents=True, exist_ok=True)
    for name in PAGE_FILES:
        if name.endswith(".js"):
            page_script(a.page / name, a.out / name)
        else:
            shutil.copy2(a.page / name, a.out / name)
    shutil.copy2(a.module / MODULE_JS, a.out / MODULE_JS)
    render_icons(a.page / "icon.svg", a.out)
    wasm_name, wasm_bytes = publish(optimise_module(a.module / MODULE_WASM, a.work, a.keep_names), a.out,
                                    MODULE_WASM, True)

    fonts = subset_fonts(a.bundle, a.sources, a.work / "fonts")
    site_bundle = a.out / "bundle"
    names = bundle_files(a.bundle)
    names = [n for n in names if not n.startswith("fonts/") or (fonts / n[6:]).exists()]
    files = {}
    published = set()
    for rel in names:
        src = fonts / rel[6:] if rel.startswith("fonts/") else a.bundle / rel
        lazy = rel.startswith(AUDIO + PICTURES)
        url, size = publish(src, site_bundle, rel, not lazy)
        files[rel] = {"url": "bundle/" + url, "bytes": size}
        published.add(url)
    # What an earlier build left that this one no longer has.
    for f in sorted(p for p in site_bundle.rglob("*") if p.is_file()):
        if f.relative_to(site_bundle).as_posix() not in published:
            f.unlink()

    first = [f for f in names if not f.startswith(AUDIO + PICTURES + SOON)]
    soon = [f for f in names if f.startswith(SOON)]
    pictures = [f for f in names if f.startswith(PICTURES)]
    audio = [f for f in names if f.startswith(AUDIO)]
    shell = PAGE_FILES + [MODULE_JS, wasm_name] + [f"icon-{s}.png" for s in ICON_SIZES]
    digest = hashlib.sha256()
    for rel in shell + [files[f]["url"] for f in names]:
        digest.update(rel.encode())
        digest.update((a.out / rel).read_bytes())
    version = digest.hexdigest()[:16]
    module = {"url": wasm_name, "bytes": wasm_bytes,
              "script": (a.out / MODULE_JS).stat().st_size}
    listing = json.dumps({"version": version, "module": module, "first": first,
                          "soon": soon, "pictures": pictures, "audio": audio, "files": files},
                         separators=(",", ":")).encode()
    (a.out / "files.json.gz").write_bytes(gzip.compress(listing, 9, mtime=0))
    (a.out / "files.json").unlink(missing_ok=True)

    precache = ["./"] + [f for f in shell if f != "index.html"] + ["files.json.gz"] + [
        files[f]["url"] for f in first + soon]
    sw = (a.page / "sw.js").read_text()
    sw = sw.replace("'__VERSION__'", json.dumps(version)).replace("__PRECACHE__", json.dumps(precache))
    (a.out / "sw.js").write_text(sw)
    before = sum(files[f]["bytes"] for f in first) + sum(
        (a.out / f).stat().st_size for f in shell if not f.startswith("icon-"))
    print(f"web site: {a.out} ({len(names)} bundle files, {before / 1e6:.2f} MB before the first "
          f"frame, {sum(files[f]['bytes'] for f in pictures) / 1e6:.1f} MB of pictures and "
          f"{sum(files[f]['bytes'] for f in audio) / 1e6:.1f} MB of audio as pages open)")


if __name__ == "__main__":
    main()
