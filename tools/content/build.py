"""One build: sources -> checked symbols -> audio -> bundle/document.json, audio/, pictures/."""

from __future__ import annotations

import json
import os
import sys
import time
from dataclasses import dataclass
from pathlib import Path

from . import (arabic_phonemes, drawings, hit_areas, layout, own_text, prose_arabic, quoted_arabic, quran,
               recitation_audio, recitations, shaping, speech, type_scale, voice_data)
from .errors import Collector, SourceError
from .sources import Sources, load_sources, rel
from .symbols import Symbol, check_acyclic, check_symbols


@dataclass
class BuildReport:
    speech: speech.SpeechReport
    drawings: drawings.DrawingReport
    bundle_bytes: int
    parts: dict[str, int]        # bytes by top-level entry of the bundle
    pages: int
    paragraphs: own_text.ParagraphCount
    recitations: quran.Tally
    prose_arabic: prose_arabic.ProseArabic
    arabic_voice: voice_data.Voice
    symbols: int
    seconds: float
    recorded: str = ""           # which recitation lines are recorded, which synthesised


def gather_symbols(src: Sources, composed: layout.ComposedBook) -> dict[str, Symbol]:
    all_syms: dict[str, Symbol] = {}
    errors = Collector()
    for sym in src.symbols + composed.symbols + list(composed.narration.values()):
        other = all_syms.get(sym.cls)
        if other is not None:
            errors.errors.append(SourceError(
                sym.file, sym.field, f"the class {sym.cls!r} is already defined by {other.file} ({other.field})"))
            continue
        all_syms[sym.cls] = sym
    errors.check()
    root = all_syms.get(src.document.root)
    if root is None or root.kind != "clip":
        raise SourceError(rel(src.assets, src.assets / "root.toml"), "document.root",
                          f"{src.document.root!r} must be a clip symbol of the document")
    check_symbols(all_syms)
    check_acyclic(all_syms)
    for pad in hit_areas.grow(all_syms):
        all_syms[pad.cls] = pad
    return all_syms


def recited_on_their_page(rec: recitations.Recitations) -> dict[int, frozenset[int]]:
    """Page -> the indexes of its `arabic` lines that a segment clip placed on that page recites."""
    out: dict[int, set[int]] = {}
    for seg in rec.segments:
        if seg.page and seg.page == seg.source:
            out.setdefault(seg.page, set()).update(range(seg.first - 1, seg.first - 1 + len(seg.texts)))
    return {page: frozenset(lines) for page, lines in out.items()}


def speech_jobs(src: Sources, recited: dict[int, frozenset[int]] | None = None) -> list[speech.ClipJob]:
    """The narration clips to make. A page's Arabic is heard once: from its segment clip where the
    page has one for the line (`recited`), else in the narration; but a narration whose end frame
    is fixed recites the whole page, as the frames given for it were made to hold."""
    jobs = []
    for row in src.book.narration:
        left = (recited or {}).get(row.page, frozenset()) if row.end is None else frozenset()
        heading, body = layout.speech_texts(src.book, row, left)
        heading, body = quoted_arabic.vowelled(heading), [quoted_arabic.vowelled(t) for t in body]
        jobs.append(speech.ClipJob(row.cls, row.family, row.play, row.end, heading, body,
                                   (src.book.narration_file, f"line {row.row} ({row.cls}).end")))
    return jobs


def check_arabic(src: Sources, warn=None) -> None:
    """A recited line the front end cannot read (a letter outside Arabic) is still spoken, by
    espeak-ng's own reading, without our pronunciation rules: the build warns, naming the page
    file and the field. (Arabic in the prose that cannot be read is refused: prose_arabic.)"""
    for page in src.book.pages:
        for i, text in enumerate(page.arabic):
            try:
                arabic_phonemes.phonemes(text)
            except arabic_phonemes.ArabicError as e:
                (warn or _warn)(f"warning: {page.file}: arabic[{i}]: {e}; it is spoken without the "
                                "pronunciation rules")


def _warn(line: str) -> None:
    print(line, file=sys.stderr)


def fill_narration(src: Sources, composed: layout.ComposedBook, audio: dict[str, speech.ClipAudio]) -> None:
    for row in src.book.narration:
        clip = audio[row.cls]
        sym = composed.narration[row.cls]
        stream = {"file": f"audio/{row.cls}.opus", "seconds": round(clip.seconds, 6)}
        if row.family == "narration":
            rest = clip.end + 1   # the clip rests on the frame after its end frame
            sym.body = {"frames": rest, "labels": {"s": rest}, "stops": [rest], "stream": stream, "placements": []}
        else:
            sym.body = {"frames": clip.end, "stops": [clip.end], "stream": stream, "placements": []}


def document_json(src: Sources, symbols: dict[str, Symbol]) -> dict:
    d = src.document
    ordered = [symbols[d.root]] + [s for c, s in symbols.items() if c != d.root]
    for sym in ordered:
        for rect in sym.body.get("rects", []) if sym.kind == "shape" else []:
            rect.setdefault("fill", "#00000000")  # the runtime's default fill is black
    return {
        "stage": {"width": d.width, "height": d.height},
        "frameRate": d.frame_rate,
        "root": d.root,
        "sounds": {},
        "symbols": [s.to_json() for s in ordered],
    }


def write_bundle(out: Path, doc: dict, audio: dict[str, speech.ClipAudio], assets: Path,
                 rendered: dict[str, Path] | None = None) -> None:
    """`rendered`: bundle path -> rendered drawing (every scale), the rest are copied from assets/."""
    rendered = rendered or {}
    out.mkdir(parents=True, exist_ok=True)
    audio_dir = out / "audio"
    wanted = set()
    for cls, clip in audio.items():
        name = f"{cls}.opus"
        wanted.add(name)
        speech.copy_if_changed(clip.file, audio_dir / name)
    _remove_stale(audio_dir, wanted)

    pictures = sorted({s["file"] for s in doc["symbols"] if s["kind"] == "bitmap"} - set(rendered))
    wanted_pictures = set(rendered)
    for rel in pictures:
        wanted_pictures.add(rel)
        speech.copy_if_changed(assets / rel, out / rel)
    for rel, source in rendered.items():
        speech.copy_if_changed(source, out / rel)
    for folder in ("pictures", drawings.FOLDER):
        if (out / folder).is_dir():
            for path in (out / folder).rglob("*"):
                if path.is_file() and path.relative_to(out).as_posix() not in wanted_pictures:
                    path.unlink()

    data = json.dumps(doc, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    target = out / "document.json"
    if not (target.is_file() and target.read_bytes() == data):
        tmp = out / ".document.json.tmp"
        tmp.write_bytes(data)
        os.replace(tmp, target)


def _remove_stale(folder: Path, wanted: set[str]) -> None:
    if not folder.is_dir():
        return
    for path in folder.iterdir():
        if path.is_file() and path.name not in wanted:
            path.unlink()


def bundle_size(out: Path) -> tuple[int, dict[str, int]]:
    parts: dict[str, int] = {}
    for path in out.rglob("*"):
        if path.is_file():
            top = path.relative_to(out).parts[0]
            parts[top] = parts.get(top, 0) + path.stat().st_size
    return sum(parts.values()), parts


def check(assets: Path, reference: Path = quran.REFERENCE) -> tuple[Sources, layout.ComposedBook, dict[str, Symbol]]:
    """Everything short of speech and rendering: a source that would be refused is refused here,
    in a second."""
    return _check(assets, reference)[:3]


def check_all(assets: Path, reference: Path = quran.REFERENCE) \
        -> tuple[Sources, layout.ComposedBook, dict[str, Symbol], recitations.Recitations]:
    return _check(assets, reference)[:4]


def _check(assets: Path, reference: Path = quran.REFERENCE) \
        -> tuple[Sources, layout.ComposedBook, dict[str, Symbol], recitations.Recitations, list[drawings.Drawing],
                 prose_arabic.ProseArabic]:
    src = load_sources(Path(assets))
    quran.check_book(src.book, Path(reference))
    own_text.check_own_text(src.book)
    quoted = prose_arabic.check(src.book)
    found, drawn = drawings.load(Path(assets))
    src.symbols.extend(drawn)
    composed = layout.compose_book(src)
    rec = recitations.load(src)
    book = next(s for s in composed.symbols if s.cls == src.book.cls)
    recitations.compose(rec, src, composed.symbols, book)
    symbols = gather_symbols(src, composed)
    type_scale.check(symbols.values(), composed.page_texts)
    return src, composed, symbols, rec, found, quoted


def build(assets: Path, out: Path, cache: Path, *, workers: int | None = None, stream=None,
          reference: Path = quran.REFERENCE, voice: Path | None = None) -> BuildReport:
    started = time.monotonic()
    arabic_voice = voice_data.use(voice)
    assets, out, cache = Path(assets), Path(out), Path(cache)
    src, composed, symbols, rec, found, quoted = _check(assets, reference)
    check_arabic(src)
    rendered, drawing_report = drawings.render_all(
        found, cache, workers, speech.Progress(len(found), "pictures", stream, unit="drawings"))
    jobs = speech_jobs(src, recited=recited_on_their_page(rec))
    audio, speech_report = speech.synthesise_all(jobs, src.book.speech, cache, src.document.frame_rate, workers, stream)
    fill_narration(src, composed, audio)
    recited, sounds = recitation_audio.make_all(rec, src, cache, workers)
    audio.update(recited)
    check_symbols(symbols)
    doc = document_json(src, symbols)
    doc["sounds"] = sounds
    write_bundle(out, doc, audio, assets, rendered)
    total, parts = bundle_size(out)
    return BuildReport(speech_report, drawing_report, total, parts, len(src.book.pages),
                       own_text.check_own_text(src.book), quran.tally(src.book, reference), quoted, arabic_voice,
                       len(symbols),
                       time.monotonic() - started, recitation_audio.recorded_report(rec, assets))


def megabytes(n: int) -> str:
    return f"{n / 1_000_000:.1f} MB" if n >= 100_000 else f"{n / 1000:.0f} kB"


def summary(report: BuildReport) -> list[str]:
    s = report.speech
    lines = [
        f"speech: {s.synthesised} of {s.clips} clips (re)synthesised in {s.seconds:.1f} s "
        f"({s.pieces_spoken} pieces spoken, {s.audio_seconds / 60:.1f} minutes of audio)",
    ]
    lines += [f"note: {n}" for n in s.notes]
    if not shaping.available():
        lines.append("note: libharfbuzz was not found: text heights are estimated from advance widths, "
                     "and a paragraph may wrap to one line more than its box")
    d = report.drawings
    lines.append(f"pictures: {d.rendered} of {d.drawings} drawings rendered in {d.seconds:.1f} s")
    parts = ", ".join(f"{k} {megabytes(v)}" for k, v in sorted(report.parts.items(), key=lambda kv: -kv[1]))
    p = report.paragraphs
    lines.append(f"text: {p.paragraphs} paragraphs, {p.distinct} distinct, none on more than "
                 f"{own_text.MOST_PAGES} pages")
    r = report.recitations
    lines.append(f"recitations: {r.quran_lines} Quranic lines ({r.verses} distinct verses) agree with the reference, "
                 f"{len(r.whole_surahs)} surahs whole on their pages; {r.dua_lines} lines of supplication hold whole "
                 "texts of the table")
    lines += report.prose_arabic.lines()
    if report.recorded:
        lines.append(report.recorded)
    v = report.arabic_voice
    lines.append(f"arabic voice: espeak-ng with our Arabic phoneme table ({v.path}, {v.digest})" if v.ours else
                 "note: the Arabic voice speaks from espeak-ng's installed phoneme table, which has no emphatic "
                 "letters, heavy r, ghunna or graded madd: pass --voice-data (cmake does, where "
                 "scripts/install-deps.sh has unpacked espeak-ng's source)")
    lines.append(f"bundle: {megabytes(report.bundle_bytes)} ({parts}); {report.pages} pages, "
                 f"{report.symbols} symbols; built in {report.seconds:.1f} s")
    return lines
