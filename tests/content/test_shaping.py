"""Line counts the way the runtime wraps: shaped advances and its greedy breaker."""

import unittest

import fixture  # noqa: F401  (puts tools/ on the path)

from content.fontmetrics import count_lines
from content.shaping import break_count, line_count, shaped_line_count

# Drawn by the runtime on three lines at 28 units in a 670-unit box; the advance-sum estimate
# gives two, and the third line then spilt over the next paragraph.
THREE_LINES = ("قیام کی غلطیاں: قراءت صرف دل میں کرنا۔ ہونٹ اور زبان ہلا کر حروف ادا کرنا ضروری ہے، "
               "ورنہ قراءت نہیں ہوتی، چاہے آواز آہستہ ہو۔")


def unit(text):
    """Every character one unit wide, each its own cluster."""
    return [1.0] * len(text), [True] * len(text)


class Breaker(unittest.TestCase):
    def test_breaks_as_the_runtime_does(self):
        # (what, text, width, lines)
        cases = [
            ("fits", "ab cd", 5, 1),
            ("a trailing space hangs past the edge", "abcd efgh", 4, 2),
            ("the word that does not fit moves down", "ab cd ef", 5, 2),
            ("spaces at the edge do not open an empty line", "abcd    efgh", 4, 2),
            ("a word wider than the box is cut", "abcdefgh", 3, 3),
            ("a single character wider than the box stays alone", "a", 0.5, 1),
        ]
        for what, text, width, lines in cases:
            with self.subTest(what):
                adv, starts = unit(text)
                self.assertEqual(break_count(text, adv, starts, width), lines)

    def test_a_long_word_is_cut_only_between_clusters(self):
        text = "abcdef"
        adv = [1.0] * 6
        starts = [True, False, False, True, False, False]   # two clusters of three
        self.assertEqual(break_count(text, adv, starts, 4), 2)


@unittest.skipIf(shaped_line_count("ا", "nastaliq", 28, 670, "rtl") is None, "HarfBuzz or the fonts are missing")
class Shaped(unittest.TestCase):
    def test_counts_the_lines_the_runtime_draws(self):
        self.assertEqual(count_lines(THREE_LINES, "nastaliq", 28, 670), 2)   # the estimate falls short
        self.assertEqual(line_count(THREE_LINES, "nastaliq", 28, 670, "rtl"), 3)

    def test_a_character_its_font_lacks_keeps_the_estimate(self):
        text = "نماز 中文"
        self.assertIsNone(shaped_line_count(text, "nastaliq", 28, 670, "rtl"))
        self.assertEqual(line_count(text, "nastaliq", 28, 670, "rtl"), count_lines(text, "nastaliq", 28, 670))

    def test_explicit_line_breaks_start_new_lines(self):
        self.assertEqual(line_count("نماز\nروزہ\n\nحج", "nastaliq", 28, 670, "rtl"), 4)


if __name__ == "__main__":
    unittest.main()
