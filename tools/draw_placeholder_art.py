#!/usr/bin/env python3
"""Draws the placeholder pictures in assets/pictures/ (icons, ornament, crescent, mosque).

Run by hand, not by the build: the PNG files are sources like any other and may be replaced by
drawn art of the same size. Pure Python: shapes are filled with 4x4 supersampling for smooth
edges, and the PNG is written with zlib.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SS = 4  # subsamples per pixel along each axis


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied RGBA 0..1

    def fill(self, inside, colour, box=None):
        """Paints colour (r, g, b, a in 0..255) where inside(x, y) holds, x y in pixels."""
        r, g, b, a = (c / 255 for c in colour)
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    cov = a * hits / (SS * SS)
                    p = self.px[py * self.w + px]
                    p[0] = r * cov + p[0] * (1 - cov)
                    p[1] = g * cov + p[1] * (1 - cov)
                    p[2] = b * cov + p[2] * (1 - cov)
                    p[3] = cov + p[3] * (1 - cov)

    def clear(self, inside, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for py in range(max(0, int(y0) - 1), min(self.h, int(y1) + 2)):
            for px in range(max(0, int(x0) - 1), min(self.w, int(x1) + 2)):
                hits = sum(inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS) for sy in range(SS) for sx in range(SS))
                keep = 1 - hits / (SS * SS)
                self.px[py * self.w + px] = [c * keep for c in self.px[py * self.w + px]]

    def png(self) -> bytes:
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                rows += bytes(max(0, min(255, round(v * 255))) for v in (r, g, b, a))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1, radius=0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 1e-9
    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def any_of(*fns):
    return lambda x, y: any(f(x, y) for f in fns)


WHITE = (255, 255, 255, 255)
GOLD = (212, 165, 55, 255)


def icon(draw):
    c = Canvas(72, 72)
    draw(c)
    return c


def icons():
    out = {}
    out["icon_play"] = icon(lambda c: c.fill(polygon([(24, 16), (24, 56), (58, 36)]), WHITE))
    out["icon_pause"] = icon(lambda c: (c.fill(rect(20, 16, 31, 56, 3), WHITE), c.fill(rect(41, 16, 52, 56, 3), WHITE)))
    # The book reads right to left: "next" points left, "previous" points right.
    out["icon_next"] = icon(lambda c: c.fill(any_of(segment(44, 16, 24, 36, 9), segment(24, 36, 44, 56, 9)), WHITE))
    out["icon_prev"] = icon(lambda c: c.fill(any_of(segment(28, 16, 48, 36, 9), segment(48, 36, 28, 56, 9)), WHITE))
    out["icon_home"] = icon(lambda c: (c.fill(polygon([(36, 12), (62, 36), (10, 36)]), WHITE),
                                       c.fill(rect(18, 34, 54, 60, 2), WHITE),
                                       c.clear(rect(31, 44, 41, 60, 1))))
    out["icon_close"] = icon(lambda c: c.fill(any_of(segment(22, 22, 50, 50, 8), segment(50, 22, 22, 50, 8)), WHITE))
    return out


def ornament():
    # A band of gold lozenges and dots under each page's heading; tiles every 50 units.
    c = Canvas(750, 18)
    for i in range(15):
        cx = 25 + 50 * i
        c.fill(polygon([(cx, 1), (cx + 12, 9), (cx, 17), (cx - 12, 9)]), GOLD, (cx - 13, 0, cx + 13, 18))
        c.fill(circle(cx + 25, 9, 3), GOLD, (cx + 21, 5, cx + 29, 13))
    c.fill(rect(0, 8, 750, 10), (212, 165, 55, 150))
    return c


def crescent():
    c = Canvas(220, 220)
    c.fill(circle(100, 110, 88), GOLD)
    c.clear(circle(136, 96, 76))
    star = [(160 + 24 * math.cos(math.radians(-90 + 36 * k)) * (1 if k % 2 == 0 else 0.42),
             112 + 24 * math.sin(math.radians(-90 + 36 * k)) * (1 if k % 2 == 0 else 0.42)) for k in range(10)]
    c.fill(polygon(star), GOLD, (134, 86, 186, 138))
    return c


def mosque():
    # A skyline of domes and minarets for the start screens; placed with alpha to tint it.
    c = Canvas(600, 300)
    col = WHITE
    c.fill(rect(60, 200, 540, 300), col)
    c.fill(circle(300, 200, 110), col, (190, 90, 410, 200))
    c.fill(rect(296, 50, 304, 95), col)
    c.fill(circle(300, 48, 9), col)
    for x in (150, 450):
        c.fill(circle(x, 205, 55), col, (x - 55, 150, x + 55, 205))
    for x in (30, 570):
        c.fill(rect(x - 14, 70, x + 14, 300), col)
        c.fill(polygon([(x - 18, 72), (x + 18, 72), (x, 20)]), col)
        c.fill(rect(x - 20, 130, x + 20, 140, 3), col)
    for x in range(110, 500, 70):
        c.clear(rect(x, 235, x + 30, 300, 15), (x, 235, x + 30, 300))
    return c


def main() -> int:
    target = Path(__file__).resolve().parent.parent / "assets" / "pictures"
    target.mkdir(parents=True, exist_ok=True)
    art = icons()
    art["ornament_band"] = ornament()
    art["crescent"] = crescent()
    art["mosque"] = mosque()
    for name, canvas in art.items():
        (target / f"{name}.png").write_bytes(canvas.png())
        print(f"{name}.png {canvas.w}x{canvas.h}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
