"""The build's tables read from the page files: the page kinds and the bookmark list's headings,
run as the build runs them, on a few pages of their own."""

import subprocess
import sys
import unittest

from fixture import REPO, TempDir

KINDS = REPO / "book/gen_page_kinds.py"
HEADINGS = REPO / "bookmarks/gen_page_headings.py"


def generate(script, pages, tmp):
    out = tmp / "rows.inc"
    run = subprocess.run([sys.executable, str(script), str(pages), str(out)], capture_output=True,
                         text=True)
    return run.returncode, run.stderr, out.read_text(encoding="utf-8") if out.exists() else None


def write_pages(tmp, pages):
    folder = tmp / "pages"
    folder.mkdir()
    for name, text in pages.items():
        (folder / name).write_text(text, encoding="utf-8")
    return folder


GOOD = {
    "001.toml": 'kind = "first"\nheading = "  نماز\\n کا  طریقہ "\n',
    "002.toml": 'kind = "scrolling"\nheading = "say \\"this\\" \\\\ now"\n',
    "003.toml": 'kind = "last"\n',
    "notes.txt": "not a page",
}


class PageTables(unittest.TestCase):
    def test_one_row_a_page_in_page_order(self):
        with TempDir() as tmp:
            pages = write_pages(tmp, GOOD)
            code, err, kinds = generate(KINDS, pages, tmp)
            self.assertEqual(code, 0, err)
            self.assertEqual(kinds.splitlines()[1:], ["PageKind::First,  // 001",
                                                      "PageKind::Scrolling,  // 002",
                                                      "PageKind::Last,  // 003"])
            code, err, headings = generate(HEADINGS, pages, tmp)
            self.assertEqual(code, 0, err)
            # Runs of white space fold to one space; quotes and backslashes stay C++-escaped.
            self.assertEqual(headings.splitlines()[1:], ['"نماز کا طریقہ",  // 001',
                                                         '"say \\"this\\" \\\\ now",  // 002',
                                                         '"",  // 003'])

    def test_pages_that_would_make_a_wrong_table_stop_both(self):
        cases = [
            ("a gap", {"001.toml": 'kind = "first"\n', "003.toml": 'kind = "last"\n'},
             "page 002.toml is missing", (KINDS, HEADINGS)),
            ("no pages", {"notes.txt": ""}, "no page files", (KINDS, HEADINGS)),
            ("not TOML", {"001.toml": 'kind = "first"\n', "002.toml": "kind = \n"}, "002.toml",
             (KINDS, HEADINGS)),
            ("an unknown kind", {"001.toml": 'kind = "cover"\n'}, "kind 'cover' is not one of",
             (KINDS,)),
            ("a heading that is no text", {"001.toml": 'kind = "first"\nheading = 3\n'},
             "heading must be a text", (HEADINGS,)),
        ]
        for what, pages, said, scripts in cases:
            for script in scripts:
                with self.subTest(what, script=script.name), TempDir() as tmp:
                    code, err, rows = generate(script, write_pages(tmp, pages), tmp)
                    self.assertNotEqual(code, 0)
                    self.assertIn(said, err)
                    self.assertIsNone(rows, "no table is written")

    def test_a_missing_folder_is_said(self):
        with TempDir() as tmp:
            for script in (KINDS, HEADINGS):
                code, err, _ = generate(script, tmp / "pages", tmp)
                self.assertNotEqual(code, 0)
                self.assertIn("is missing", err)


if __name__ == "__main__":
    unittest.main()
