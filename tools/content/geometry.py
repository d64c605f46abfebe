"""Bounds of symbols in their own units, as the runtime measures them for layout and scrolling."""

from __future__ import annotations

from .symbols import Symbol

Box = tuple[float, float, float, float]  # x0, y0, x1, y1


def union(a: Box | None, b: Box | None) -> Box | None:
    if a is None:
        return b
    if b is None:
        return a
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def bounds(symbols: dict[str, Symbol], cls: str, frame: int = 1) -> Box | None:
    sym = symbols[cls]
    body = sym.body
    if sym.kind == "shape":
        box = None
        for r in body["rects"]:
            half = r.get("strokeWidth", 0) / 2 if r.get("stroke") else 0
            box = union(box, (r["x"] - half, r["y"] - half, r["x"] + r["width"] + half, r["y"] + r["height"] + half))
        return box
    if sym.kind == "text":
        return (0, 0, body["width"], body["height"] or body["size"] * 2.5)
    if sym.kind == "bitmap":
        return (0, 0, body["width"], body["height"])
    placements = body.get("up", []) if sym.kind == "button" else [
        p for p in body.get("placements", [])
        if p.get("first", 1) <= frame <= p.get("last", p.get("first", 1))]
    box = None
    for p in placements:
        if p.get("visible") is False:
            continue
        inner = bounds(symbols, p["symbol"], 1)
        if inner is None:
            continue
        sx, sy = p.get("scaleX", 1), p.get("scaleY", 1)
        x, y = p.get("x", 0), p.get("y", 0)
        box = union(box, (x + inner[0] * sx, y + inner[1] * sy, x + inner[2] * sx, y + inner[3] * sy))
    return box
