"""Hit areas grown to a thumb's width around small buttons, split halfway between neighbours."""

import unittest

import fixture  # noqa: F401  (puts tools/ on the path)

from content.hit_areas import MIN_SIDE, grow
from content.symbols import Symbol


def shape(cls, w, h):
    return Symbol(cls, "shape", {"rects": [{"x": 0, "y": 0, "width": w, "height": h, "fill": "#FF000000"}]}, "t", cls)


def button(cls, face):
    return Symbol(cls, "button", {"up": [{"symbol": face}], "over": [], "down": [{"symbol": face}],
                                  "hit": [{"symbol": face}]}, "t", cls)


def layout(*placed):
    """A clip holding buttons at (x, y) with faces (w, h); returns each button's hit box, placed."""
    syms = {}
    placements = []
    for i, (x, y, w, h) in enumerate(placed):
        syms[f"F{i}"] = shape(f"F{i}", w, h)
        syms[f"B{i}"] = button(f"B{i}", f"F{i}")
        placements.append({"name": f"b{i}", "symbol": f"B{i}", "x": x, "y": y})
    syms["C"] = Symbol("C", "clip", {"frames": 1, "placements": placements}, "t", "C")
    for pad in grow(syms):
        syms[pad.cls] = pad
    out = []
    for i, (x, y, _, _) in enumerate(placed):
        hit = syms[syms[f"B{i}"].body["hit"][0]["symbol"]].body["rects"][0]
        out.append((x + hit["x"], y + hit["y"], x + hit["x"] + hit["width"], y + hit["y"] + hit["height"]))
    return out


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class HitAreas(unittest.TestCase):
    def test_grown_around_the_drawing_and_split_halfway_between_neighbours(self):
        cases = [
            # what, buttons (x, y, w, h), expected hit boxes
            ("a lone small button grows evenly all round", [(200, 300, 56, 56)],
             [(178, 278, 278, 378)]),
            ("a big enough button keeps its own", [(0, 0, 300, 120)], [(0, 0, 300, 120)]),
            ("bar buttons 16 apart each reach 100 and stay apart", [(16, 0, 90, 90), (122, 0, 90, 90)],
             [(11, -5, 111, 95), (117, -5, 217, 95)]),
            ("a neighbour close on one side: the line halfway, the rest on the free side",
             [(100, 0, 60, 60), (170, 0, 90, 60)], [(65, -20, 165, 80), (165, -20, 265, 80)]),
            ("rows 12 apart meet halfway and share the room between", [(40, 0, 670, 80), (40, 92, 670, 80),
                                                                       (40, 184, 670, 80)],
             [(40, -14, 710, 86), (40, 86, 710, 178), (40, 178, 710, 278)]),
            ("lines drawn touching do not grow into each other", [(70, 0, 632, 56), (70, 56, 632, 56)],
             [(70, -44, 702, 56), (70, 56, 702, 156)]),
        ]
        for what, placed, expected in cases:
            with self.subTest(what):
                got = layout(*placed)
                self.assertEqual([tuple(round(v, 6) for v in box) for box in got], expected)
                for i, a in enumerate(got):
                    x0, y0, w, h = placed[i]
                    self.assertTrue(a[0] <= x0 and a[1] <= y0 and a[2] >= x0 + w and a[3] >= y0 + h,
                                    "the hit area holds the whole drawing")
                    for b in got[i + 1:]:
                        self.assertFalse(overlap(a, b), f"{a} and {b} overlap")

    def test_a_button_placed_in_two_clips_keeps_what_both_allow(self):
        syms = {"F": shape("F", 60, 60), "G": shape("G", 60, 60), "B": button("B", "F"), "N": button("N", "G")}
        syms["C1"] = Symbol("C1", "clip", {"frames": 1, "placements": [
            {"symbol": "B", "x": 0}, {"symbol": "N", "x": 70}]}, "t", "C1")
        syms["C2"] = Symbol("C2", "clip", {"frames": 1, "placements": [
            {"symbol": "N", "x": 0}, {"symbol": "B", "x": 80, "y": 0}]}, "t", "C2")
        pads = {p.cls: p for p in grow(syms)}
        r = pads["B_hitArea"].body["rects"][0]
        # right of B: halfway to N in C1 (x 65); left of B: halfway back to N in C2 (80 - 10 = -10 local)
        self.assertEqual((r["x"], r["x"] + r["width"]), (-10, 65))
        self.assertLess(r["width"], MIN_SIDE)


if __name__ == "__main__":
    unittest.main()
