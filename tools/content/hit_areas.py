"""Hit areas a thumb can find: every button is hit at least MIN_SIDE stage units across and down
(48 CSS px on a 360-px phone), grown around its drawing without moving anything.

A button whose hit area is smaller gets one of MIN_SIDE on that side, centred on what it draws.
Where the grown areas of two buttons placed side by side in one clip would overlap, the line
between them is drawn halfway across the gap between their drawings, and each keeps its full
size by growing further on its free side where it can: a tap always goes to the button drawn
nearer. A button placed in several clips keeps what every one of them allows.
"""

from __future__ import annotations

from dataclasses import dataclass

from .symbols import Symbol

MIN_SIDE = 100.0


@dataclass(frozen=True)
class Box:
    x0: float
    y0: float
    x1: float
    y1: float

    def united(self, o: "Box | None") -> "Box":
        if o is None:
            return self
        return Box(min(self.x0, o.x0), min(self.y0, o.y0), max(self.x1, o.x1), max(self.y1, o.y1))

    def moved(self, p: dict) -> "Box":
        sx, sy = p.get("scaleX", 1), p.get("scaleY", 1)
        x, y = p.get("x", 0), p.get("y", 0)
        xs = sorted((x + sx * self.x0, x + sx * self.x1))
        ys = sorted((y + sy * self.y0, y + sy * self.y1))
        return Box(xs[0], ys[0], xs[1], ys[1])

    def local(self, p: dict) -> "Box":
        """The inverse of moved: a box of the parent in the placed symbol's own units."""
        sx, sy = p.get("scaleX", 1), p.get("scaleY", 1)
        x, y = p.get("x", 0), p.get("y", 0)
        xs = sorted(((self.x0 - x) / sx, (self.x1 - x) / sx))
        ys = sorted(((self.y0 - y) / sy, (self.y1 - y) / sy))
        return Box(xs[0], ys[0], xs[1], ys[1])

    def overlaps(self, o: "Box") -> bool:
        return self.x0 < o.x1 and o.x0 < self.x1 and self.y0 < o.y1 and o.y0 < self.y1

    def intersected(self, o: "Box") -> "Box":
        return Box(max(self.x0, o.x0), max(self.y0, o.y0), min(self.x1, o.x1), min(self.y1, o.y1))


def extent(cls: str, symbols: dict[str, Symbol], memo: dict) -> Box | None:
    """What a symbol draws, in its own units (a button: its up state), over all its frames."""
    if cls in memo:
        return memo[cls]
    sym = symbols[cls]
    body = sym.body
    box: Box | None = None
    if sym.kind == "shape":
        for r in body["rects"]:
            box = Box(r["x"], r["y"], r["x"] + r["width"], r["y"] + r["height"]).united(box)
    elif sym.kind == "bitmap":
        box = Box(0, 0, body["width"], body["height"])
    elif sym.kind == "text":
        box = Box(0, 0, body["width"], body["height"] or body["size"] * 1.5)
    else:
        for p in body.get("placements" if sym.kind == "clip" else "up", []):
            inner = extent(p["symbol"], symbols, memo)
            if inner is not None:
                box = inner.moved(p).united(box)
    memo[cls] = box
    return box


def hit_extent(sym: Symbol, symbols: dict[str, Symbol], memo: dict) -> Box | None:
    box: Box | None = None
    for p in sym.body.get("hit") or sym.body.get("up", []):
        inner = extent(p["symbol"], symbols, memo)
        if inner is not None:
            box = inner.moved(p).united(box)
    return box


def _grown(lo: float, hi: float, floor: float, ceiling: float) -> tuple[float, float]:
    """[lo, hi] widened to MIN_SIDE, centred, then kept within [floor, ceiling] by growing on
    the other side instead; never narrower than it was."""
    if hi - lo >= MIN_SIDE:
        return lo, hi
    mid = (lo + hi) / 2
    a, b = mid - MIN_SIDE / 2, mid + MIN_SIDE / 2
    if a < floor:
        a, b = floor, floor + MIN_SIDE
    if b > ceiling:
        a, b = max(floor, ceiling - MIN_SIDE), ceiling  # hemmed in on both sides: all between
    return min(a, lo), max(b, hi)


def grow(symbols: dict[str, Symbol]) -> list[Symbol]:
    """Grows the hit areas of the buttons in `symbols` in place; returns the new hit shapes."""
    memo: dict = {}
    buttons = {c: s for c, s in symbols.items() if s.kind == "button"}
    hits = {c: hit_extent(s, symbols, memo) for c, s in buttons.items()}
    drawn = {c: extent(c, symbols, memo) or hits[c] for c in buttons}
    # Per button, the limits its neighbours set, in its own units (left, top, right, bottom).
    limits: dict[str, list[float]] = {c: [-1e9, -1e9, 1e9, 1e9] for c in buttons}
    for clip in symbols.values():
        if clip.kind != "clip":
            continue
        placed = [p for p in clip.placements() if p["symbol"] in buttons and hits[p["symbol"]] is not None]
        for i, a in enumerate(placed):
            for b in placed[i + 1:]:
                if not _same_frames(a, b):
                    continue
                _split(a, b, drawn, limits)
    out = []
    for cls, sym in buttons.items():
        hit = hits[cls]
        if hit is None:
            continue
        left, top, right, bottom = limits[cls]
        x0, x1 = _grown(hit.x0, hit.x1, left, right)
        y0, y1 = _grown(hit.y0, hit.y1, top, bottom)
        if (x0, y0, x1, y1) == (hit.x0, hit.y0, hit.x1, hit.y1):
            continue
        pad = Symbol(f"{cls}_hitArea", "shape", {"rects": [
            {"x": x0, "y": y0, "width": x1 - x0, "height": y1 - y0, "fill": "#FF000000"}]}, sym.file, sym.field)
        sym.body["hit"] = [{"symbol": pad.cls}]
        out.append(pad)
    return out


def _same_frames(a: dict, b: dict) -> bool:
    a0, b0 = a.get("first", 1), b.get("first", 1)
    return a0 <= b.get("last", b0) and b0 <= a.get("last", a0)


def _split(a: dict, b: dict, drawn: dict, limits: dict) -> None:
    da, db = drawn[a["symbol"]].moved(a), drawn[b["symbol"]].moved(b)
    # The side on which they stand apart most decides where the line between them runs.
    gaps = [(db.x0 - da.x1, "x", da.x1, db.x0, 1), (da.x0 - db.x1, "x", db.x1, da.x0, -1),
            (db.y0 - da.y1, "y", da.y1, db.y0, 1), (da.y0 - db.y1, "y", db.y1, da.y0, -1)]
    gap, axis, lo, hi, order = max(gaps)
    if da == db:
        return  # one drawn over the other: the one on top takes the taps, as drawn
    # Drawn touching or overlapping: neither grows into the other.
    line = (lo + hi) / 2
    first, second = (a, b) if order == 1 else (b, a)
    # `first` ends at the line, `second` begins there; in each one's own units.
    for p, keep_before in ((first, True), (second, False)):
        edge = Box(line, line, line, line).local(p)
        lim = limits[p["symbol"]]
        flipped = (p.get("scaleX", 1) if axis == "x" else p.get("scaleY", 1)) < 0
        before = keep_before != flipped
        k = 0 if axis == "x" else 1
        value = edge.x0 if axis == "x" else edge.y0
        if before:
            lim[k + 2] = min(lim[k + 2], value)
        else:
            lim[k] = max(lim[k], value)
