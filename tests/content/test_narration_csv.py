"""assets/book/narration.csv: every narration class once, with the frames the clips must keep.

The C++ build reads this file for its behaviour table, so the file is read here with the csv
module as that reader would, not through the compiler.
"""

import csv
import re
import unittest

from fixture import ASSETS, page_kinds

NARRATION_CLASSES = """
auat1_snd_681 azan1_indi_655 azan2_indi_662 azan3_indi_667 azan4_indi_675
char_rakat_namaz_padhne_ka_tarika_snd_620 do_rakat_namaz_padhne_ka_tarika_snd_613 farishto_indi_83 farz_indi_92
galtiya1_indi_954 galtiya2_snd_957 galtiya3_indi_959 galtiya4_indi_962 galtiya5_snd_965 gusl1_indi_143
gusl2_snd_147 gusl3_indi_149 gusl_feh_indi_139 huq_indi_89 islam_ki_buniyaad_indi_72 islam_ki_malumaat_indi_76
kaam10_info_584 kaam1_indi_553 kaam2_indi_558 kaam3_indi_563 kaam4_indi_568 kaam5_indi_571 kaam6_snd_574
kaam7_indi_576 kaam8_snd_579 kaam9_indi_581 kafan1_snd_918 kafan2_indi_920 kafan3_indi_923 kafan4_indi_928
kafan5_indi_933 kafan7_indi_943 kafan8_indi_949 kalima10_indi_1008 kalima12_indi_1011 kalima13_snd_1032
kalima1_indi_970 kalima2_indi_974 kalima3_indi_980 kalima4_indi_985 kalima5_indi_990 kalima6_indi_995
kalima7_snd_1000 kalima8_indi_1002 kalima9_indi_1005 khana_indi_107 khuda_ki_kitabe_snd_81 mustahab_indi_98
nafal1_indi_839 nafal2_snd_843 nafal3_snd_845 nafal4_snd_847 nafal5_snd_849 nafal6_indi_852 nafal7_indi_860
nafal8_indi_865 namaz1_indi_499 namaz2_indi_503 namaz3_indi_506 namaz4_indi_509 namaz5_indi_513 namaz7_indi_516
namaz8_indi_519 namaze12_indi_829 namaze13_indi_832 namaze1_indi_806 namaze2_indi_810 namaze3_snd_815
namaze4_indi_817 namaze5_snd_820 namaze7_indi_822 namaze9_indi_825 namazsarayat_snd_136 niyat1_indi_480
niyat2_info_484 niyat3_indi_487 niyat4_indi_490 niyat5_indi_493 peene_indi_116 quran_fazail_snd_130
raqaat10_indi_644 raqaat12_indi_647 raqaat1_indi_615 raqaat2_snd_622 raqaat3_snd_624 raqaat4_snd_628
raqaat5_snd_630 raqaat6_indi_632 raqaat6_snd_633 raqaat7_indi_635 raqaat8_indi_638 raqaat9_indi_641
rasulo_ka_bayan_snd_79 sone2_indi_124 sone_snd_121 surah10_indi_734 surah12_indi_739 surah13_indi_746
surah14_indi_752 surah15_indi_758 surah16_indi_764 surah17_indi_769 surah18_indi_775 surah1_indi_684
surah20_indi_781 surah21_indi_787 surah22_indi_795 surah23_indi_801 surah2_indi_689 surah3_indi_695
surah4_indi_701 surah5_indi_707 surah6_indi_713 surah7_indi_718 surah8_indi_723 surah9_indi_728 taqdeer_indi_86
tarika1_indi_525 tarika2_indi_528 tarika3_snd_531 tarika4_snd_533 tarika5_indi_535 tarika6_indi_538
tarika7_snd_541 tarika8_snd_543 tayamm1_indi_468 tayamm2_indi_472 tilawatl_indi_133 wazib_indi_95
wazu10_indi_455 wazu11_indi_458 wazu12_indi_461 wazu1_indi_157 wazu2_indi_182 wazu3_indi_212 wazu4_indi_261
wazu5_snd_310 wazu6_indi_353 wazu7_indi_403 wazu8_indi_426 wazu9_indi_451 woman1_indi_587 woman2_indi_590
woman3_indi_593 woman4_indi_602 woman5_indi_606 woman6_indi_610 zanaze1_indi_868 zanaze2_indi_873
zanaze3_indi_878 zanaze5_indi_883 zanaze6_indi_889 zute1_indi_896 zute2_indi_899 zute3_indi_903 zute4_snd_908
zute5_indi_910 zute6_indi_915
""".split()

# class: (Play frame, end frame); None where the audio sets the end frame. The end frames of eleven
# rows were grown so that each page's whole teaching is spoken at a natural rate (docs/content.md).
FIXED = {
    "auat1_snd_681": (35, 638), "galtiya5_snd_965": (6, 1951), "raqaat7_indi_635": (6, 3720),
    "woman4_indi_602": (10, 1670), "kalima9_indi_1005": (24, 3139), "namaz2_indi_503": (50, 1935),
    "zanaze5_indi_883": (118, 2340), "do_rakat_namaz_padhne_ka_tarika_snd_613": (71, 3340),
    "char_rakat_namaz_padhne_ka_tarika_snd_620": (79, 2656), "niyat2_info_484": (54, 5539),
    "raqaat6_indi_632": (24, 1770), "raqaat6_snd_633": (28, 1774), "zute6_indi_915": (62, 3146),
    "galtiya2_snd_957": (8, None), "galtiya3_indi_959": (9, None), "galtiya4_indi_962": (8, None),
    "kalima13_snd_1032": (7, None), "nafal8_indi_865": (8, None), "namaz8_indi_519": (10, None),
    "namaze13_indi_832": (10, None), "raqaat10_indi_644": (7, None), "wazu3_indi_212": (9, None),
    "wazu4_indi_261": (10, None), "wazu5_snd_310": (9, None), "wazu6_indi_353": (8, None),
    "wazu7_indi_403": (10, None), "wazu8_indi_426": (9, None), "wazu9_indi_451": (10, None),
    "woman2_indi_590": (11, None), "woman3_indi_593": (9, None), "woman5_indi_606": (10, None),
    "woman6_indi_610": (9, None),
}
LISTS = {"list1_indi_24": (43, 1291), "list2_indi_51": (63, 1148), "list3_indi_55": (74, 1229),
         "list4_indi_60": (39, 1061), "list5_indi_65": (47, 1108)}
CONTENT_SLOT_PAGES = {p for p, kind in page_kinds().items() if kind == "content-slot"}


def read_rows():
    with open(ASSETS / "book" / "narration.csv", newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


class NarrationTable(unittest.TestCase):
    def setUp(self):
        rows = read_rows()
        self.header = rows[0]
        self.rows = [dict(zip(self.header, r)) for r in rows[1:]]
        self.by_class = {r["class"]: r for r in self.rows}

    def test_header_is_the_one_the_build_reads(self):
        self.assertEqual(self.header, ["class", "family", "page", "slot", "play", "end"])
        self.assertTrue(all(len(r) == 6 for r in read_rows()))

    def test_every_class_once_with_its_family(self):
        classes = [r["class"] for r in self.rows]
        self.assertEqual(len(classes), len(set(classes)), "a class is listed twice")
        narration = {r["class"] for r in self.rows if r["family"] == "narration"}
        lists = {r["class"] for r in self.rows if r["family"] == "list"}
        self.assertEqual(narration, set(NARRATION_CLASSES))
        self.assertEqual(lists, set(LISTS))
        self.assertEqual(len(self.rows), 168)

    def test_frames_are_as_given_and_in_order(self):
        for cls, (play, end) in {**FIXED, **LISTS}.items():
            with self.subTest(cls):
                row = self.by_class[cls]
                self.assertEqual(int(row["play"]), play)
                self.assertEqual(row["end"], "" if end is None else str(end))
        for row in self.rows:
            with self.subTest(row["class"]):
                play = int(row["play"])
                self.assertGreater(play, 2)
                if row["end"]:
                    self.assertLess(play, int(row["end"]))
                if row["family"] == "narration" and row["class"] not in FIXED:
                    self.assertTrue(24 <= play <= 118, f"lead-in frame {play} outside the long group's 24..118")
                    self.assertEqual(row["end"], "", "only the given end frames are fixed")

    def test_pages_and_slots(self):
        pages = [int(r["page"]) for r in self.rows]
        self.assertEqual(len(set(pages)), 168, "one narrated page per class")
        self.assertTrue(all(1 <= p <= 177 for p in pages))
        for row in self.rows:
            with self.subTest(row["class"]):
                self.assertIn(row["slot"], ("mcSound0", "clip.mcSound0"))
                if int(row["page"]) in CONTENT_SLOT_PAGES:
                    self.assertEqual(row["slot"], "clip.mcSound0")
        self.assertTrue(CONTENT_SLOT_PAGES <= set(pages))
        page_level = sum(r["slot"] == "mcSound0" for r in self.rows)
        self.assertGreater(page_level, len(self.rows) / 2, "most narrations sit on the page itself")

    def test_topics_run_in_order_through_the_book(self):
        # Each topic's clips are consecutive and numbered along the book (wazu1 before wazu2...).
        # The two- and four-rakat methods belong with the rakat counts they explain.
        within_rakaat = {"do_rakat_namaz_padhne_ka_tarika", "char_rakat_namaz_padhne_ka_tarika"}

        def topic(cls):
            m = re.match(r"([a-z_]+?)(\d*)_(?:indi|snd|info)_\d+$", cls)
            if m.group(1) in within_rakaat:
                return "raqaat", None
            return m.group(1), int(m.group(2) or 0)
        by_page = sorted(self.rows, key=lambda r: int(r["page"]))
        seen, last_topic, last_number = set(), None, -1
        for row in by_page:
            name, number = topic(row["class"])
            if name != last_topic:
                self.assertNotIn(name, seen, f"topic {name} comes back at page {row['page']}")
                seen.add(name)
                last_topic, last_number = name, -1
            if number is not None:
                self.assertGreaterEqual(number, last_number, f"{row['class']} is out of order")
                last_number = number
        lists = [int(self.by_class[c]["page"]) for c in sorted(LISTS)]
        self.assertEqual(lists, sorted(lists))


if __name__ == "__main__":
    unittest.main()
