"""Chapter menus and the book's own placements, as the compiler builds them into the document."""

import tomllib
import unittest

from fixture import ASSETS, TempDir, edit, make_assets

from content.build import check, document_json
from content.errors import SourceErrors

MENUS = "book/menus.csv"
BOOK = "book/book.toml"
HEADER = "class,page,container,answers,guard\n"


def fixture_with_menu(tmp, rows=HEADER + "mcIndex2_48,1,mcChaptersBtn,touchEnd,5\n"):
    assets = make_assets(tmp)
    edit(assets / "book/pages/001.toml", 'kind = "first"\n', 'kind = "first"\ncontents = [1, 2]\n')
    (assets / MENUS).write_text(rows, encoding="utf-8")
    return assets


def compile_symbols(assets):
    src, _, symbols = check(assets)
    doc = document_json(src, symbols)
    return {s["class"]: s for s in doc["symbols"]}


def assert_refused(test, assets, file, field):
    with test.assertRaises(SourceErrors) as caught:
        check(assets)
    message = str(caught.exception)
    test.assertIn(f"assets/{file}", message)
    test.assertIn(field, message)


def placed(symbol, name, frame=1):
    found = [p for p in symbol.get("placements", [])
             if p.get("name") == name and p.get("first", 1) <= frame <= p.get("last", p.get("first", 1))]
    return found[0] if len(found) == 1 else None


class MenuPages(unittest.TestCase):
    def test_a_menu_page_is_the_menu_with_one_button_per_listed_chapter(self):
        with TempDir() as tmp:
            symbols = compile_symbols(fixture_with_menu(tmp))
        book = symbols["mcCon_18"]
        self.assertEqual(placed(book, "clip", 1)["symbol"], "mcIndex2_48", "the menu's parent is the book")
        self.assertEqual(placed(book, "clip", 2)["symbol"], "page_002", "other pages keep their own class")
        menu = symbols["mcIndex2_48"]
        self.assertEqual(placed(menu, "mcSound0")["symbol"], "list1_indi_24", "the menu holds the page's narration")
        holder = symbols[placed(menu, "mcChaptersBtn")["symbol"]]
        buttons = {p["name"]: p for p in holder["placements"]}
        self.assertEqual(set(buttons), {"btn1", "btn2"})
        for name, p in buttons.items():
            with self.subTest(name):
                button = symbols[p["symbol"]]
                self.assertEqual(button["kind"], "button")
                self.assertTrue(button["up"] and button["down"] and button["hit"])
        self.assertLess(buttons["btn1"]["y"], buttons["btn2"]["y"], "in the list's order")
        # The buttons lie above everything else on the page, so a touch on a row's text reaches them.
        names = [p.get("name") for p in menu["placements"]]
        self.assertGreater(names.index("mcChaptersBtn"),
                           max(i for i, p in enumerate(menu["placements"]) if "toc" in p["symbol"]))
        self.assertEqual(book["labels"], {"_1": 1, "_2": 3})

    def test_without_a_menu_list_the_contents_stay_plain(self):
        with TempDir() as tmp:
            assets = fixture_with_menu(tmp)
            (assets / MENUS).unlink()
            symbols = compile_symbols(assets)
        self.assertEqual(placed(symbols["mcCon_18"], "clip", 1)["symbol"], "page_001")
        self.assertNotIn("mcIndex2_48", symbols)

    def test_broken_menu_lists_are_refused_naming_the_row_and_column(self):
        cases = [
            ("header changed", "class,page,container,answers\nmcIndex2_48,1,mcChaptersBtn,touchEnd\n", "header"),
            ("page without contents", HEADER + "ch2_137,2,btnCon,tap,\n", "line 2 (ch2_137).page"),
            ("page outside the book", HEADER + "ch2_137,9,btnCon,tap,\n", "line 2 (ch2_137).page"),
            ("two menus on one page", HEADER + "ch2_137,1,btnCon,tap,\nch3_5_menu_523,1,btnCon,tap,\n",
             "line 3 (ch3_5_menu_523).page"),
            ("class listed twice", HEADER + "ch2_137,1,btnCon,tap,\nch2_137,1,btnCon,tap,\n",
             "line 3 (ch2_137).class"),
            ("unknown answer", HEADER + "ch2_137,1,btnCon,click,\n", "line 2 (ch2_137).answers"),
            ("guard not a number", HEADER + "ch2_137,1,btnCon,tap,five\n", "line 2 (ch2_137).guard"),
            ("container under a taken name", HEADER + "ch2_137,1,clip,tap,\n", "line 2 (ch2_137).container"),
            ("not a class name", HEADER + "ch-2,1,btnCon,tap,\n", "line 2 (ch-2).class"),
            ("a row too short", HEADER + "ch2_137,1,btnCon\n", "line 2"),
        ]
        for what, rows, field in cases:
            with self.subTest(what), TempDir() as tmp:
                assert_refused(self, fixture_with_menu(tmp, rows), MENUS, field)


class BookPlacements(unittest.TestCase):
    def test_a_book_placement_spans_the_whole_book_unless_told(self):
        cases = [("", (1, 3)), ("first = 2\n", (2, 3)), ("first = 1\nlast = 2\n", (1, 2))]
        for extra, (first, last) in cases:
            with self.subTest(extra or "default"), TempDir() as tmp:
                assets = make_assets(tmp)
                with open(assets / BOOK, "a", encoding="utf-8") as f:
                    f.write(f'\n[[place]]\nname = "mcMarks"\nsymbol = "Dot"\n{extra}')
                book = compile_symbols(assets)["mcCon_18"]
                p = [p for p in book["placements"] if p.get("name") == "mcMarks"]
                self.assertEqual([(q["first"], q["last"]) for q in p], [(first, last)])

    def test_broken_book_placements_are_refused(self):
        cases = [
            ("a name the compiler places", 'name = "clip"\nsymbol = "Dot"\n', "place[0].name"),
            ("past the last page", 'symbol = "Dot"\nlast = 4\n', "place[0].last"),
            ("an unknown symbol", 'symbol = "Nothing"\n', "place[0].symbol"),
            ("an unknown field", 'symbol = "Dot"\nframe = 2\n', "frame"),
        ]
        for what, body, field in cases:
            with self.subTest(what), TempDir() as tmp:
                assets = make_assets(tmp)
                with open(assets / BOOK, "a", encoding="utf-8") as f:
                    f.write("\n[[place]]\n" + body)
                assert_refused(self, assets, BOOK, field)


class AuthoredMenusAndBookmarks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.symbols = compile_symbols(ASSETS)
        cls.book = cls.symbols["mcCon_18"]

    def test_every_contents_page_is_a_menu_whose_buttons_name_chapters_the_book_labels(self):
        menus = 0
        for page in range(1, 178):
            with open(ASSETS / "book" / "pages" / f"{page:03d}.toml", "rb") as f:
                contents = tomllib.load(f).get("contents")
            if not contents:
                continue
            menus += 1
            with self.subTest(page=page):
                menu = self.symbols[placed(self.book, "clip", page)["symbol"]]
                holder = next(self.symbols[p["symbol"]] for p in menu["placements"]
                              if p.get("name") in ("btnCon", "mcChaptersBtn"))
                names = sorted(int(p["name"][3:]) for p in holder["placements"])
                self.assertEqual(names, list(range(contents[0], contents[1] + 1)))
                for n in names:
                    self.assertIn(f"_{n}", self.book["labels"])
        self.assertEqual(menus, 5)
        for cls in ("ch2_137", "ch3_21_menu_682", "ch3_5_menu_523", "mcIndex2_48"):
            self.assertIn(cls, self.symbols)
        self.assertIsNotNone(placed(self.symbols["mcIndex2_48"], "mcChaptersBtn"))

    def test_the_bookmark_clip_is_on_every_page_above_all_else_in_the_book(self):
        # depth defaults to the order in the list
        depth = [p.get("depth", i) for i, p in enumerate(self.book["placements"])]
        for page in range(1, 178):
            with self.subTest(page=page):
                marks = placed(self.book, "mcBookMe", page)
                self.assertEqual(marks["symbol"], "mcBookMe_30")
                mine = self.book["placements"].index(marks)
                others = [depth[i] for i, p in enumerate(self.book["placements"])
                          if i != mine and p.get("first", 1) <= page <= p.get("last", p.get("first", 1))]
                self.assertGreater(depth[mine], max(others), "the list window covers the page's slots too")
        clip = self.symbols["mcBookMe_30"]
        for name in ("mcBookMark", "btnBookmarks", "mcWinBookList"):
            self.assertIsNotNone(placed(clip, name), name)
        window = self.symbols[placed(clip, "mcWinBookList")["symbol"]]
        for name in ("btnAddBookMark", "btnRemoveBookmark", "btnCloseBookMarkWin", "mcCon"):
            self.assertIsNotNone(placed(window, name), name)
        marker = self.symbols[placed(clip, "mcBookMark")["symbol"]]
        self.assertEqual(marker["labels"].get("gray"), 1, "the marker's first frame is its gray rest")
        self.assertIn(marker["labels"]["red"], marker["stops"])
        self.assertIn(1, marker["stops"])
        row = self.symbols["BarBgBookRow"]
        for name in ("txtPageNumber", "btnOpen", "btnDeleteBook"):
            self.assertIsNotNone(placed(row, name), name)


if __name__ == "__main__":
    unittest.main()
