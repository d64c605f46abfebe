"""The authored book and root timeline, as the compiler puts them into the document.

Heights are measured here from the document's own symbols (shapes, text boxes, bitmaps and the
placements that hold them), the way the runtime bounds a page for its scroller.
"""

import csv
import tomllib
import unittest

from fixture import ASSETS, page_kinds

from content import quran
from content.build import check, document_json

STAGE_H = 1334


def bounds(symbols, cls):
    """(x0, y0, x1, y1) of a symbol's frame 1 in its own units, or None if it draws nothing."""
    s = symbols[cls]
    if s["kind"] == "shape":
        boxes = [(r["x"], r["y"], r["x"] + r["width"], r["y"] + r["height"]) for r in s["rects"]]
    elif s["kind"] == "text":
        boxes = [(0, 0, s["width"], s["height"])]
    elif s["kind"] == "bitmap":
        boxes = [(0, 0, s["width"], s["height"])]
    else:
        boxes = []
        for p in s.get("up", []) if s["kind"] == "button" else s.get("placements", []):
            if p.get("first", 1) != 1:
                continue
            inner = bounds(symbols, p["symbol"])
            if inner:
                sx, sy, x, y = p.get("scaleX", 1), p.get("scaleY", 1), p.get("x", 0), p.get("y", 0)
                boxes.append((x + inner[0] * sx, y + inner[1] * sy, x + inner[2] * sx, y + inner[3] * sy))
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def on_frame(symbol, frame):
    return [p for p in symbol.get("placements", []) if p.get("first", 1) <= frame <= p.get("last", p.get("first", 1))]


def named(symbol, frame, name):
    found = [p for p in on_frame(symbol, frame) if p.get("name") == name]
    return found[0] if len(found) == 1 else None


class AuthoredBook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        src, _, symbols = check(ASSETS)
        cls.doc = document_json(src, symbols)
        cls.symbols = {s["class"]: s for s in cls.doc["symbols"]}
        cls.book = cls.symbols["mcCon_18"]
        with open(ASSETS / "book" / "narration.csv", newline="", encoding="utf-8") as f:
            cls.narration = list(csv.DictReader(f))

    def content(self, page):
        placement = named(self.book, page, "clip")
        self.assertIsNotNone(placement, f"page {page} has one content clip named clip")
        return self.symbols[placement["symbol"]]

    def band_top(self):
        band = named(self.book, 1, "mcBand")
        self.assertIsNotNone(band, "the book places the controls' band mcBand")
        return band["y"]

    def test_page_kinds_set_the_content_height(self):
        # A scrolling page's text runs past the controls' band; a still page is the stage, its
        # text above the band; the first, last and content-slot pages may do either.
        kinds = page_kinds()
        view = self.band_top()
        self.assertEqual(sorted(kinds), list(range(1, 178)))
        for page, kind in kinds.items():
            with self.subTest(page=page):
                box = bounds(self.symbols, self.content(page)["class"])
                height = box[3] - min(0, box[1])
                if kind == "scrolling":
                    self.assertGreater(height, view)
                elif kind == "still":
                    self.assertLessEqual(height, STAGE_H)
                self.assertGreaterEqual(box[0], 0)
                self.assertLessEqual(box[2], 750)

    def test_controls_lie_in_their_band(self):
        # The player of a segment clip, a title's Play, the bookmark row and the page bar: none
        # reaches above the band, so none can cover the text of the viewport above it.
        view = self.band_top()
        root = self.symbols[self.doc["root"]]
        fixed = {"mcCon", "mcPageDialog", "mcTopBorder"}   # the book itself, a dialog, the top edge
        controls = [(p.get("name") or p["symbol"], p) for p in on_frame(root, 11)
                    if p.get("name") not in fixed and p.get("visible", True)]
        marks = self.symbols["mcBookMe_30"]
        controls += [(p["name"], p) for p in on_frame(marks, 1) if p.get("name") != "mcWinBookList"]
        for s in self.doc["symbols"]:
            for p in s.get("placements", []):
                # the in-clip player, and the title clips' Play (placed in clips the book holds)
                title = p.get("name") == "btnPlay" and p["symbol"] == "TitlePlayButton"
                if p.get("name") == "mcPlayer" or title:
                    controls.append((f"{s['class']}.{p['name']}", p))
        self.assertGreater(len(controls), 10)
        for name, p in controls:
            with self.subTest(control=name):
                box = bounds(self.symbols, p["symbol"])
                self.assertGreaterEqual(p.get("y", 0) + box[1], view)

    def test_last_line_stays_clear_of_what_lies_over_the_page(self):
        # Scrolled to its top and to its end (`overflow` units higher), every text of a page lies
        # in the viewport: below its header at the top, above the controls' band at the end, and
        # above any button placed on that page.
        view = self.band_top()
        for page in range(1, 178):
            with self.subTest(page=page):
                content = self.content(page)
                height = bounds(self.symbols, content["class"])[3]
                overflow = max(0, height - view)
                limit = view
                for p in on_frame(self.book, page):
                    if p.get("first") == page == p.get("last") and self.symbols[p["symbol"]]["kind"] == "button":
                        limit = min(limit, p.get("y", 0))  # placed on the book, so it does not scroll
                texts = [p for p in content["placements"] if self.symbols[p["symbol"]]["kind"] == "text"]
                lowest = max(p.get("y", 0) + self.symbols[p["symbol"]]["height"] for p in texts)
                self.assertLessEqual(lowest - overflow, limit)
                head = named(self.book, page, "mcHead")
                if head is not None:
                    highest = min(p.get("y", 0) for p in texts)
                    self.assertGreaterEqual(highest, bounds(self.symbols, head["symbol"])[3])

    def test_every_page_has_its_own_content_symbol(self):
        classes = [self.content(p)["class"] for p in range(1, 178)]
        self.assertEqual(len(set(classes)), 177)
        self.assertEqual(self.book["frames"], 177)

    def test_chapters_label_their_first_pages(self):
        labels = self.book["labels"]
        self.assertGreaterEqual(len(labels), 15)
        numbers = sorted(int(name[1:]) for name in labels)
        self.assertEqual(numbers, list(range(1, len(labels) + 1)))
        self.assertTrue(all(name.startswith("_") for name in labels))
        pages = [labels[f"_{n}"] for n in numbers]
        self.assertEqual(pages, sorted(pages))
        self.assertEqual(pages[0], 1)

    def test_narration_slots_hold_their_classes(self):
        for row in self.narration:
            page, cls = int(row["page"]), row["class"]
            with self.subTest(cls):
                if row["slot"] == "mcSound0":
                    slot = named(self.book, page, "mcSound0")
                else:
                    slot = named(self.content(page), 1, "mcSound0")
                self.assertIsNotNone(slot)
                self.assertEqual(slot["symbol"], cls)
        for page in (p for p, kind in page_kinds().items() if kind == "content-slot"):
            with self.subTest(page=page):
                self.assertIsNone(named(self.book, page, "mcSound0"), "a content-slot page's own slot never plays")

    def test_last_page_offers_hidden_donation_popups(self):
        kinds = {"btnPaypal": "button", "btnBankTransfer": "button", "mcPopup": "clip", "mcPopup2": "clip"}
        for name, kind in kinds.items():
            with self.subTest(name):
                p = named(self.book, 177, name)
                self.assertIsNotNone(p)
                self.assertEqual(self.symbols[p["symbol"]]["kind"], kind)
                self.assertEqual(p.get("visible", True), kind == "button")
                self.assertIsNone(named(self.book, 176, name))

    def test_texts_use_the_font_of_their_script(self):
        vowel_marks = set(chr(c) for c in range(0x064B, 0x0653))
        urdu_letters = set("ٹڈڑںےۓہھ")
        for s in self.doc["symbols"]:
            if s["kind"] != "text" or not s["text"]:
                continue
            with self.subTest(s["class"]):
                letters = [c for c in s["text"] if c.isalpha()]
                marks = sum(c in vowel_marks for c in s["text"])
                if letters and marks >= 0.2 * len(letters):  # Urdu marks a word now and then; recitation marks them all
                    self.assertEqual(s["font"], "amiri", "vowelled Arabic is set in Amiri")
                elif urdu_letters & set(s["text"]):
                    self.assertEqual(s["font"], "nastaliq", "Urdu is set in Nastaliq")

    def test_every_button_can_be_pressed_and_hit(self):
        buttons = [s for s in self.doc["symbols"] if s["kind"] == "button"]
        self.assertTrue(buttons)
        for b in buttons:
            with self.subTest(b["class"]):
                for state in ("up", "down", "hit"):
                    self.assertTrue(b[state], f"{state} state is empty")
                box = bounds(self.symbols, b["hit"][0]["symbol"])
                self.assertGreaterEqual(min(box[2] - box[0], box[3] - box[1]), 44, "hit area too small to touch")

    # The surahs' pages and the surah each holds; the Ayat al-Kursi page holds 2:255.
    SURAH_PAGES = {102: 1, 103: 105, 104: 106, 105: 107, 106: 108, 107: 109, 108: 110, 109: 111, 110: 112, 111: 113,
                   112: 114, 113: 103, 114: 102, 115: 101, 116: 99, 117: 104, 118: 95, 119: 97, 121: 93, 122: 94}

    def test_surah_pages_hold_their_surah_whole_with_its_meaning(self):
        reference = quran.Reference.load(quran.REFERENCE)
        whole = {page: {(surah, v) for (s, v) in reference.verses if s == surah}
                 for page, surah in self.SURAH_PAGES.items()}
        whole[120] = {(2, 255)}
        for page, verses in whole.items():
            with self.subTest(page=page):
                with open(ASSETS / "book" / "pages" / f"{page:03d}.toml", "rb") as f:
                    data = tomllib.load(f)
                refs = [quran.parse_ref(r) for r in data["refs"]]
                held = {(r.surah, v) for r in refs if r and not r.words for v in range(r.first, r.last + 1)}
                self.assertEqual(held, verses)
                self.assertEqual(len(data["meaning"]), len(data["arabic"]))
                self.assertTrue(all(m.strip() and m != "..." for m in data["meaning"]))


class RootTimeline(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        src, _, symbols = check(ASSETS)
        cls.doc = document_json(src, symbols)
        cls.symbols = {s["class"]: s for s in cls.doc["symbols"]}
        cls.root = cls.symbols[cls.doc["root"]]

    def placed(self, frame, name, cls=None, kind=None):
        p = named(self.root, frame, name)
        self.assertIsNotNone(p, f"{name} on frame {frame}")
        sym = self.symbols[p["symbol"]]
        if cls:
            self.assertEqual(sym["class"], cls)
        if kind:
            self.assertEqual(sym["kind"], kind)
        return p, sym

    def test_screens_and_labels(self):
        self.assertEqual(self.doc["root"], "Zelvaro")
        self.assertEqual(self.root["frames"], 11)
        self.assertEqual(self.root["labels"], {"start": 5, "play": 8, "main": 11})
        self.assertEqual((self.doc["stage"], self.doc["frameRate"]), ({"width": 750, "height": 1334}, 24))

    def test_start_up_frame_and_the_two_screens(self):
        _, abhi = self.placed(1, "mcAbhi", kind="clip")
        self.assertGreater(abhi["frames"], 1)
        spans = {(p.get("first", 1), p.get("last", p.get("first", 1))) for p in abhi["placements"]}
        self.assertGreater(len(spans), 2, "the start clip changes over its frames")
        for frame in (1, 5, 8):
            with self.subTest(frame=frame):
                _, start = self.placed(frame, "mcPlay", cls="mcPlay_2")
                self.assertEqual(self.symbols[named(start, 1, "btnPlay")["symbol"]]["kind"], "button")
        for frame in (5, 8):
            with self.subTest(frame=frame):
                p, _ = self.placed(frame, "mcClose", cls="CloseClip_14")
                self.assertLess(p.get("y", 0), 200, "the close clip sits in a top corner")

    def test_main_screen_controls(self):
        expected = {"mcCon": "clip", "btnBack": "button", "btnPrev": "button", "btnNext": "button",
                    "btnPage": "button", "txtPage": "text", "mcPageDialog": "clip", "btnPlay": "button",
                    "btnPause": "clip"}
        for name, kind in expected.items():
            with self.subTest(name):
                p, _ = self.placed(11, name, kind=kind)
                if name not in ("mcCon", "mcPageDialog"):
                    self.assertGreater(p.get("y", 0), 1100, "controls lie in the bottom bar")
        self.placed(11, "mcCon", cls="mcCon_18")
        self.placed(11, "mcPageDialog", cls="mcPageDialog_1045")
        self.assertIsNone(named(self.root, 1, "mcCon"))

    def test_page_dialog_children(self):
        dialog = self.symbols["mcPageDialog_1045"]
        kinds = {"txtPage": "text", "txtMax": "text", "btnGo": "button", "mcPopBg": "clip"}
        for name, kind in kinds.items():
            with self.subTest(name):
                self.assertEqual(self.symbols[named(dialog, 1, name)["symbol"]]["kind"], kind)
        entry = self.symbols[named(dialog, 1, "txtPage")["symbol"]]
        self.assertTrue(entry["input"])
        self.assertEqual(entry["allowed"], "0123456789")
        self.assertEqual(entry["font"], "latin")
        self.assertFalse(self.symbols[named(dialog, 1, "txtMax")["symbol"]]["input"])
        names = [p.get("name") for p in dialog["placements"]]
        self.assertEqual(names.index("mcPopBg"), 0, "the background lies behind the dialog box")
        box = bounds(self.symbols, named(dialog, 1, "mcPopBg")["symbol"])
        self.assertEqual(box, (0, 0, 750, 1334))

    def test_language_clips_have_an_urdu_frame(self):
        for cls in ("lblBookmarkThisPage_35", "bookmarkTopBorder_38"):
            with self.subTest(cls):
                self.assertIn("ur", self.symbols[cls]["labels"])
                self.assertTrue(any(self.symbols[p["symbol"]]["class"] == cls for p in on_frame(self.root, 11)))


if __name__ == "__main__":
    unittest.main()
