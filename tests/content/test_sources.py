"""Broken sources are refused with a message naming the file and the field, before any speech."""

import subprocess
import sys
import unittest

from fixture import REPO, TempDir, edit, make_assets

from content.build import check
from content.errors import SourceErrors

P1, P2, P3 = "book/pages/001.toml", "book/pages/002.toml", "book/pages/003.toml"
CSV = "book/narration.csv"


def replace(rel, old, new):
    return lambda a: edit(a / rel, old, new)


def append(rel, text):
    def go(a):
        with open(a / rel, "a", encoding="utf-8") as f:
            f.write(text)
    return go


def drop_line(rel, start):
    def go(a):
        path = a / rel
        lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
        kept = [line for line in lines if not line.startswith(start)]
        if len(kept) == len(lines):
            raise AssertionError(f"fixture {rel} has no line starting {start!r}")
        path.write_text("".join(kept), encoding="utf-8")
    return go


def remove(rel):
    return lambda a: (a / rel).unlink()


# (what is broken, how to break the fixture, the file named, the field named)
CASES = [
    ("page without heading", replace(P2, 'heading = "نماز کی اہمیت"\n', ""), P2, "heading"),
    ("misspelt page field", replace(P2, "heading =", "heding ="), P2, "heding"),
    ("unknown page kind", replace(P2, 'kind = "scrolling"', 'kind = "scroll"'), P2, "kind"),
    ("page 1 not the first page", replace(P1, 'kind = "first"', 'kind = "still"'), P1, "kind"),
    ("scrolling page that fits the stage", drop_line(P2, "more = ["), P2, "a scrolling page's text must run past"),
    ("still page that runs under the controls", replace(P2, 'kind = "scrolling"', 'kind = "still"'), P2,
     "past the controls' band"),
    ("page text set below its minimum", replace("book/book.toml", "[style]", "[style]\nbody_size = 30"), P1,
     "lines: the text page_001_line"),
    ("library text below the minimum", append("library/shapes.toml",
                                              '\n[symbols.Tiny]\nkind = "text"\nsize = 20\nwidth = 100\ntext = "x"\n'),
     "library/shapes.toml", "symbols.Tiny.size: the text Tiny is 20 units, below the 25"),
    ("picture that does not exist", replace(P1, 'picture = "Dot"', 'picture = "ill_nothing"'), P1, "picture"),
    ("missing page in the run", remove(P2), "book/pages", "002.toml is missing"),
    ("broken TOML", replace(P3, 'heading = "دعا کی درخواست"', 'heading = "دعا کی درخواست'), P3, "not valid TOML"),
    ("page placement under a taken name", replace(P3, 'name = "btnPaypal"', 'name = "clip"'), P3,
     "page_place[0].name"),
    ("page placement of an unknown symbol", replace(P3, 'symbol = "Knob"', 'symbol = "Knobb"'), P3,
     "page_place[0].symbol"),
    ("CSV header changed", replace(CSV, "class,family,page,slot,play,end", "class,family,page,slot,play"), CSV,
     "header"),
    ("CSV page outside the book", replace(CSV, "namaz1_indi_499,narration,2", "namaz1_indi_499,narration,9"), CSV,
     "line 3 (namaz1_indi_499).page"),
    ("Play frame not after frame 2", replace(CSV, "mcSound0,40,", "mcSound0,2,"), CSV,
     "line 3 (namaz1_indi_499).play"),
    ("end frame before the Play frame", replace(CSV, "mcSound0,10,306", "mcSound0,10,9"), CSV,
     "line 4 (woman4_indi_602).end"),
    ("list narration without an end frame", replace(CSV, "43,300", "43,"), CSV, "line 2 (list1_indi_24).end"),
    ("class listed twice", append(CSV, "namaz1_indi_499,narration,3,clip.mcSound0,30,\n"), CSV,
     "line 5 (namaz1_indi_499).class"),
    ("two narrations in one slot", append(CSV, "namaz2_indi_503,narration,2,mcSound0,30,\n"), CSV,
     "line 5 (namaz2_indi_503).slot"),
    ("unknown slot", replace(CSV, "2,mcSound0,40", "2,mcSound9,40"), CSV, "line 3 (namaz1_indi_499).slot"),
    ("root placement of an unknown symbol", replace("root.toml", 'symbol = "Dot"', 'symbol = "Dott"'),
     "root.toml", "symbols.Zelvaro.placements[0].symbol"),
    ("root placement past the last frame", replace("root.toml", 'first = 2 }', 'first = 2, last = 3 }'),
     "root.toml", "symbols.Zelvaro.placements[1].last"),
    ("two labels on one frame", replace("root.toml", "{ main = 2 }", "{ main = 2, play = 2 }"), "root.toml",
     "symbols.Zelvaro.labels.play"),
    ("one instance name twice at once", replace("root.toml", 'name = "mcPlay", symbol = "Dot", first = 1 }',
                                                'name = "mcCon", symbol = "Dot", first = 1, last = 2 }'),
     "root.toml", "symbols.Zelvaro.placements[1].name"),
    ("colour that is not one", replace("library/shapes.toml", '"#FF1F6E55"', '"green"'), "library/shapes.toml",
     "symbols.Dot.rects[0].fill"),
    ("button without a hit area", replace("library/shapes.toml", 'hit = [{ symbol = "Dot" }]\n', ""),
     "library/shapes.toml", "symbols.Knob.hit"),
    ("picture file missing", remove("pictures/icon_play.png"), "library/shapes.toml", "symbols.ill_icon.file"),
    ("class defined in two files", append("root.toml", '\n[symbols.Dot]\nkind = "clip"\n'), "library/shapes.toml",
     "symbols.Dot"),
    ("chapter on a page past the book", replace("book/book.toml", "page = 3", "page = 30"), "book/book.toml",
     "chapters[1].page"),
    ("misspelt table in book.toml", replace("book/book.toml", "[speech]", "[speeches]"), "book/book.toml",
     "speeches"),
    ("picture that is not a PNG", lambda a: (a / "pictures/icon_play.png").write_bytes(b"GIF89a" + bytes(40)),
     "library/shapes.toml", "symbols.ill_icon.file"),
]


class RefusedSources(unittest.TestCase):
    def test_each_broken_source_is_named_by_file_and_field(self):
        for what, breaks, file, field in CASES:
            with self.subTest(what), TempDir() as tmp:
                assets = make_assets(tmp)
                check(assets)  # the fixture itself is sound
                breaks(assets)
                with self.assertRaises(SourceErrors) as caught:
                    check(assets)
                message = str(caught.exception)
                self.assertIn(f"assets/{file}", message)
                self.assertIn(field, message)

    def test_every_broken_page_is_reported_in_one_run(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            edit(assets / P1, 'kind = "first"', 'kind = "still"')
            edit(assets / P3, 'heading = "دعا کی درخواست"\n', "")
            with self.assertRaises(SourceErrors) as caught:
                check(assets)
            files = {e.file for e in caught.exception.errors}
            self.assertEqual(files, {f"assets/{P1}", f"assets/{P3}"})

    def test_the_command_refuses_without_writing_the_bundle(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            edit(assets / CSV, "mcSound0,40,", "mcSound0,1,")
            out = tmp / "bundle"
            done = subprocess.run([sys.executable, str(REPO / "tools" / "build_content.py"), "--assets", str(assets),
                                   "--out", str(out), "--cache", str(tmp / "cache")], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertIn("assets/book/narration.csv: line 3 (namaz1_indi_499).play", done.stderr)
            self.assertFalse(out.exists())


if __name__ == "__main__":
    unittest.main()
