"""The more-apps list: what the application reads, drawn from the authored list and SVG logos."""

import json
import shutil
import struct
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from fixture import ASSETS

from content import self_advert
from content.errors import SourceError, SourceErrors


def row(r):
    def q(v):
        return json.dumps(v, ensure_ascii=False)  # a TOML basic string

    return f'[[apps]]\ntitle = {q(r["title"])}\ntype = "free"\nlogo = {q(r["logo"])}\nurl = {q(r["url"])}\n'


SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#123456"/></svg>\n'


class Tree:
    def __init__(self, rows):
        self.dir = Path(tempfile.mkdtemp(prefix="zelvaro-self-advert-"))
        (self.dir / "self_advert/logo").mkdir(parents=True)
        (self.dir / "self_advert/logo/a.svg").write_text(SVG)
        (self.dir / "self_advert/apps.toml").write_text("".join(row(r) for r in rows), encoding="utf-8")

    def __enter__(self):
        return self.dir

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)


GOOD = {"title": "Caf\u00e9 & \"Co\" \u0646\u0645\u0627\u0632", "logo": "a", "url": "https://apps.kelvanor.example/x?id=a&b=1"}


class SelfAdvertTest(unittest.TestCase):
    def test_writes_a_bom_list_with_cdata_addresses_and_120_pixel_logos(self):
        with Tree([GOOD, dict(GOOD, title="Two")]) as a:
            out = a / "out"
            self.assertEqual(self_advert.build(a, out), 1)
            data = (out / "self_advert/app_list.xml").read_bytes()
            self.assertTrue(data.startswith(b"\xef\xbb\xbf<root>"), data[:20])
            self.assertNotIn(b"<?xml", data)
            self.assertIn(b"<![CDATA[https://apps.kelvanor.example/x?id=a&b=1]]>", data)
            apps = ET.fromstring(data[3:].decode("utf-8")).findall("app")
            self.assertEqual([x.get("title") for x in apps], [GOOD["title"], "Two"])
            self.assertEqual(apps[0].get("logo"), "self_advert/logo/a.png")
            self.assertEqual(apps[0].find("app_url").text, GOOD["url"])
            png = (out / "self_advert/logo/a.png").read_bytes()
            self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", png[16:24]), (120, 120))
            self.assertEqual(self_advert.build(a, out), 0, "a logo is drawn again only when its SVG changes")

    def test_refuses_rows_that_would_make_an_unsafe_or_broken_list(self):
        cases = [
            ("plain http", {"url": "http://apps.kelvanor.example/x"}, "url"),
            ("javascript", {"url": "javascript:alert(1)"}, "url"),
            ("relative", {"url": "store/apps"}, "url"),
            ("CDATA end", {"url": "https://a.example/]]>"}, "url"),
            ("logo path", {"logo": "../a"}, "logo"),
            ("missing logo", {"logo": "b"}, "logo"),
            ("empty title", {"title": " "}, "title"),
        ]
        for name, change, field in cases:
            with self.subTest(name), Tree([GOOD, dict(GOOD, **change)]) as a:
                with self.assertRaises(SourceErrors) as e:
                    self_advert.build(a, a / "out")
                self.assertEqual(len(e.exception.errors), 1)
                err = e.exception.errors[0]
                self.assertEqual(err.file, "self_advert/apps.toml")
                self.assertEqual(err.field, f"apps[2].{field}")
                self.assertFalse((a / "out/self_advert/app_list.xml").exists())

    def test_a_missing_list_is_refused(self):
        with Tree([GOOD]) as a:
            (a / "self_advert/apps.toml").unlink()
            with self.assertRaises(SourceError):
                self_advert.load(a)

    def test_the_authored_list_has_fifteen_rows_the_first_the_developer_page(self):
        rows = self_advert.load(ASSETS)
        self.assertEqual(len(rows), 15)
        self.assertIn("/store/apps/developer?id=", rows[0].url)
        for r in rows[1:]:
            self.assertIn("/store/apps/details?id=", r.url)
        self.assertEqual(len({r.logo for r in rows}), 15, "each its own logo")


if __name__ == "__main__":
    unittest.main()
