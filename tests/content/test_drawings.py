"""SVG drawings: read as bitmap symbols, rendered by rsvg-convert at one and two pixels a unit."""

import json
import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

from fixture import REPO, TempDir, edit, make_assets, tools_present

from content import drawings
from content.errors import SourceErrors
from content.pictures import png_size

STEP = ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">'
        '<rect x="2" y="2" width="36" height="26" rx="6" fill="#D4A537"/></svg>')


def add_drawing(assets: Path, name: str, text: str) -> Path:
    folder = assets / "drawings"
    folder.mkdir(exist_ok=True)
    path = folder / f"{name}.svg"
    path.write_text(text, encoding="utf-8")
    return path


def fixture_with_drawing(tmp: Path, name: str = "ill_step", text: str = STEP):
    """The fixture's assets with one drawing, and what the compiler reads from it."""
    assets = make_assets(tmp)
    add_drawing(assets, name, text)
    return (assets, *drawings.load(assets))


class ReadingDrawings(unittest.TestCase):
    def test_a_drawing_is_a_bitmap_symbol_of_its_own_size(self):
        with TempDir() as tmp:
            _, found, symbols = fixture_with_drawing(tmp)
        self.assertEqual([d.name for d in found], ["ill_step"])
        self.assertEqual([(s.cls, s.kind, s.body) for s in symbols],
                         [("ill_step", "bitmap", {"file": "drawings/ill_step.png", "width": 40.0, "height": 30.0})])

    def test_broken_drawings_are_refused_naming_the_file(self):
        # (file name, contents, what the message says)
        cases = [
            ("ill_torn", "<svg width='4' height='4'><rect", "is not well-formed SVG"),
            ("ill_sizeless", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4'/>", "width: must be a length"),
            ("ill_relative", "<svg width='50%' height='4'/>", "width: must be a length"),
            ("ill_flat", "<svg width='4' height='0'/>", "height: must be a length"),
            ("ill_html", "<html width='4' height='4'/>", "is not an SVG drawing"),
            ("3steps", STEP, "cannot be a symbol's class"),
        ]
        for name, text, message in cases:
            with self.subTest(name), TempDir() as tmp:
                assets = make_assets(tmp)
                add_drawing(assets, name, text)
                with self.assertRaises(SourceErrors) as e:
                    drawings.load(assets)
                self.assertEqual(len(e.exception.errors), 1)
                err = str(e.exception.errors[0])
                self.assertTrue(err.startswith(f"assets/drawings/{name}.svg"), err)
                self.assertIn(message, err)


@unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert (librsvg2-bin) is needed")
class RenderingDrawings(unittest.TestCase):
    def test_rendered_once_at_each_scale_then_taken_from_the_cache(self):
        with TempDir() as tmp:
            assets, found, _ = fixture_with_drawing(tmp)
            rendered, report = drawings.render_all(found, tmp / "cache", workers=2)
            self.assertEqual(sorted(rendered), ["drawings/ill_step.png", "drawings/ill_step@2x.png"])
            self.assertEqual(png_size(rendered["drawings/ill_step.png"]), (40, 30))
            self.assertEqual(png_size(rendered["drawings/ill_step@2x.png"]), (80, 60))
            self.assertEqual((report.drawings, report.rendered), (1, 1))
            again, report = drawings.render_all(found, tmp / "cache", workers=2)
            self.assertEqual(again, rendered)
            self.assertEqual(report.rendered, 0)
            # an edited drawing is rendered anew
            add_drawing(assets, "ill_step", STEP.replace("#D4A537", "#1F6E55"))
            edited, report = drawings.render_all(found, tmp / "cache", workers=2)
            self.assertEqual(report.rendered, 1)
            self.assertNotEqual(edited["drawings/ill_step.png"], rendered["drawings/ill_step.png"])

    def test_a_drawing_the_renderer_refuses_stops_the_build_naming_it(self):
        with TempDir() as tmp:
            _, found, _ = fixture_with_drawing(tmp, "ill_bad")
            # a renderer that knows its version but renders nothing
            stubs = tmp / "stubs"
            stubs.mkdir()
            fake = stubs / "rsvg-convert"
            fake.write_text("#!/bin/sh\n[ \"$1\" = --version ] && { echo 'rsvg-convert 0'; exit 0; }\n"
                            "echo 'cannot render' >&2\nexit 1\n")
            fake.chmod(0o755)
            path = os.environ["PATH"]
            os.environ["PATH"] = f"{stubs}{os.pathsep}{path}"
            try:
                with self.assertRaises(drawings.RenderError) as e:
                    drawings.render_all(found, tmp / "cache", workers=1)
            finally:
                os.environ["PATH"] = path
            self.assertIn("assets/drawings/ill_bad.svg: rsvg-convert failed (1): cannot render", str(e.exception))
            self.assertEqual(list((tmp / "cache" / "drawings").iterdir()), [], "no torn file is left")


class PicturesOnCrowdedPages(unittest.TestCase):
    # (what the page holds, its Arabic line and how many of them, the drawing's scale: 1 its own
    # size, 0.6667 or 0.4667 shrunk to 200 or 140 units tall, None left out; whether the page must
    # then scroll). The fixture's page 3 is the last page: it makes room by its drawing while it
    # can, and scrolls with the drawing whole once nothing fits.
    CASES = [
        ("a short recitation", "TAAWWUDH", 1, 1, False),
        ("a recitation that leaves room for a smaller drawing", "THANA", 1, 0.4667, False),
        ("a recitation that leaves room for none", "TAAWWUDH", 2, None, False),
        ("a recitation that does not fit even so", "THANA", 2, 1, True),
    ]
    BIG = ('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300">'
           '<rect width="400" height="300" fill="#D4A537"/></svg>')

    def test_a_page_shrinks_its_drawing_before_it_leaves_it_out_or_scrolls(self):
        import test_quran_check
        from test_quran_check import P3, Book
        for name, arabic, lines, scale, scrolls in self.CASES:
            with self.subTest(name), TempDir() as tmp:
                text = getattr(test_quran_check, arabic)
                book = Book(tmp, [text] * lines, ["dua"] * lines, meaning=[text] * lines)
                add_drawing(book.assets, "ill_big", self.BIG)
                edit(book.assets / P3, 'heading = "', 'picture = "ill_big"\nheading = "')
                src, composed, symbols = book.check()
                self.assertEqual(composed.heights[3] > 1334, scrolls, composed.heights[3])
                placed = [p for p in symbols["page_003"].body["placements"] if p.get("symbol") == "ill_big"]
                self.assertEqual(placed[0].get("scaleY", 1) if placed else None, scale)


@unittest.skipUnless(tools_present() and shutil.which("rsvg-convert"), "the speech tools and rsvg-convert are needed")
class DrawingsInTheBundle(unittest.TestCase):
    def build(self, assets, out, cache):
        done = subprocess.run([sys.executable, str(REPO / "tools" / "build_content.py"), "--assets", str(assets),
                               "--out", str(out), "--cache", str(cache)], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done

    def test_placed_on_its_page_and_gone_once_removed(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            svg = add_drawing(assets, "ill_step", STEP)
            edit(assets / "book" / "pages" / "001.toml", 'picture = "Dot"', 'picture = "ill_step"')
            out, cache = tmp / "bundle", tmp / "cache"
            done = self.build(assets, out, cache)
            self.assertIn("pictures: 1 of 1 drawings rendered", done.stdout)
            self.assertIn("pictures: 1/1 drawings", done.stderr)
            doc = json.loads((out / "document.json").read_text(encoding="utf-8"))
            syms = {s["class"]: s for s in doc["symbols"]}
            self.assertEqual(syms["ill_step"]["file"], "drawings/ill_step.png")
            self.assertIn("ill_step", [p["symbol"] for p in syms["page_001"]["placements"]])
            self.assertEqual(png_size(out / "drawings" / "ill_step@2x.png"), (80, 60))
            self.assertIn("pictures: 0 of 1 drawings rendered", self.build(assets, out, cache).stdout)

            edit(assets / "book" / "pages" / "001.toml", 'picture = "ill_step"', 'picture = "Dot"')
            svg.unlink()
            self.build(assets, out, cache)
            self.assertEqual(list((out / "drawings").iterdir()), [])


if __name__ == "__main__":
    unittest.main()
