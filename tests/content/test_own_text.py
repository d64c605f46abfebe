"""A paragraph may stand on two pages, never on three: the build names every page that holds it."""

import unittest

from fixture import LONG, TempDir, edit, make_assets

from content.build import check
from content.errors import SourceErrors

P1, P2, P3 = "book/pages/001.toml", "book/pages/002.toml", "book/pages/003.toml"
SHARED = "پھر تین بار کلی کریں۔"   # already in page 1's lines


def add_line(assets, rel, text, field="lines"):
    edit(assets / rel, f"{field} = [", f'{field} = ["{text}", ')


class OwnText(unittest.TestCase):
    def test_paragraph_on_three_pages_is_refused_naming_them(self):
        # (what, how page 2 and page 3 hold the shared paragraph)
        cases = [
            ("same words", SHARED, SHARED, "lines"),
            ("other spacing", "پھر  تین بار  کلی کریں۔", " پھر تین بار کلی کریں۔ ", "lines"),
            ("in the further paragraphs", SHARED, SHARED, "more"),
        ]
        for what, on2, on3, field2 in cases:
            with self.subTest(what), TempDir() as tmp:
                assets = make_assets(tmp)
                add_line(assets, P2, on2, field2)
                add_line(assets, P3, on3)
                with self.assertRaises(SourceErrors) as caught:
                    check(assets)
                errors = caught.exception.errors
                self.assertEqual(len(errors), 1)
                self.assertEqual(errors[0].file, f"assets/{P1}")
                self.assertEqual(errors[0].field, "lines")
                self.assertIn("3 pages (1, 2, 3)", errors[0].message)

    def test_two_pages_may_share_a_paragraph(self):
        with TempDir() as tmp:
            assets = make_assets(tmp)
            add_line(assets, P3, SHARED)
            check(assets)

    def test_a_page_repeating_itself_counts_once(self):
        # page 2 of the fixture holds LONG ten times: with page 3 that is two pages, with page 1 three
        with TempDir() as tmp:
            assets = make_assets(tmp)
            add_line(assets, P3, LONG)
            check(assets)
            add_line(assets, P1, LONG)
            with self.assertRaises(SourceErrors) as caught:
                check(assets)
            self.assertIn("3 pages (1, 2, 3)", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
