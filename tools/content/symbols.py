"""Symbols as the document holds them, read from the generic TOML symbol files (assets/root.toml,
assets/library/*.toml) and made by the book; the cross checks that the runtime would otherwise
refuse at start-up, reported against the source that caused them."""

from __future__ import annotations

from dataclasses import dataclass, field  # noqa: F401 (used below a field named `field`)
from pathlib import Path

from . import pictures
from .errors import Collector, SourceError
from .fields import NAME, Fields
from .fontmetrics import FONT_FILES

KINDS = ("clip", "button", "text", "bitmap", "shape")
FONTS = tuple(FONT_FILES)  # the bundled faces' names
BUTTON_STATES = ("up", "over", "down", "hit")
TEXT_FIELDS = ("font", "size", "color", "align", "direction", "width", "height", "lineHeight", "wrap", "input",
               "allowed", "text")
KIND_FIELDS = {
    "clip": ("frames", "labels", "stops", "stream", "placements"),
    "button": BUTTON_STATES,
    "text": TEXT_FIELDS,
    "bitmap": ("file", "width", "height"),
    "shape": ("rects",),
}


@dataclass
class Symbol:
    cls: str
    kind: str
    body: dict                      # the document's fields, without "class" and "kind"
    file: str                       # the source it came from, for messages
    field: str                      # its table in that source
    # (list name, index) -> field path of that placement in `file`, or (other file, field path)
    placement_fields: dict = field(default_factory=dict)

    def to_json(self) -> dict:
        return {"class": self.cls, "kind": self.kind, **self.body}

    def placements(self, key: str = "placements") -> list[dict]:
        return self.body.get(key, [])


def read_placement(f: Fields, *, timeline: bool = True) -> dict:
    """One PLACEMENT. Buttons' state lists ignore first/last, so those are refused there."""
    f.only("name", "symbol", "first", "last", "x", "y", "scaleX", "scaleY", "depth", "alpha", "visible")
    p: dict = {}
    name = f.text("name", pattern=NAME)
    if name:
        p["name"] = name
    p["symbol"] = f.text("symbol", required=True, nonempty=True)
    if timeline:
        first = f.integer("first", minimum=1)
        last = f.integer("last", minimum=1)
        if first is not None:
            p["first"] = first
        if last is not None:
            p["last"] = last
        if first is not None and last is not None and last < first:
            raise f.error("last", f"{last} comes before first ({first})")
    for key in ("x", "y"):
        v = f.number(key)
        if v is not None and v != 0:
            p[key] = v
    for key in ("scaleX", "scaleY"):
        v = f.number(key, above=0)
        if v is not None and v != 1:
            p[key] = v
    depth = f.integer("depth")
    if depth is not None:
        p["depth"] = depth
    alpha = f.number("alpha", minimum=0, maximum=1)
    if alpha is not None and alpha != 1:
        p["alpha"] = alpha
    visible = f.boolean("visible")
    if visible is False:
        p["visible"] = False
    f.finish()
    return p


def read_rect(f: Fields) -> dict:
    f.only("x", "y", "width", "height", "radius", "fill", "stroke", "strokeWidth")
    r = {
        "x": f.number("x", 0),
        "y": f.number("y", 0),
        "width": f.number("width", required=True, minimum=0),
        "height": f.number("height", required=True, minimum=0),
    }
    radius = f.number("radius", minimum=0)
    if radius:
        r["radius"] = radius
    fill = f.colour("fill")
    # The runtime fills a rect without a fill in black; an outline means no fill at all.
    r["fill"] = fill if fill is not None else "#00000000"
    stroke = f.colour("stroke")
    if stroke is not None:
        r["stroke"] = stroke
    width = f.number("strokeWidth", minimum=0)
    if width is not None:
        r["strokeWidth"] = width
    if fill is None and stroke is None:
        raise f.error("fill", "a rect needs a fill or a stroke to be seen")
    f.finish()
    return r


def read_text_fields(f: Fields) -> dict:
    t = {
        "font": f.choice("font", FONTS, "nastaliq"),
        "size": f.number("size", 24, above=0),
        "color": f.colour("color", "#FF000000"),
        "align": f.choice("align", ("left", "center", "right"), "right"),
        "direction": f.choice("direction", ("rtl", "ltr"), "rtl"),
        "width": f.number("width", required=True, above=0),
        "height": f.number("height", 0, minimum=0),
        "lineHeight": f.number("lineHeight", 0, minimum=0),
        "wrap": f.boolean("wrap", True),
        "input": f.boolean("input", False),
        "allowed": f.text("allowed", ""),
        "text": f.text("text", ""),
    }
    if t["allowed"] and not t["input"]:
        raise f.error("allowed", "only an input text (input = true) restricts what is typed")
    if not t["input"] and not t["text"]:
        raise f.error("text", "a display text needs its text")
    return t


def read_symbol(cls: str, f: Fields, assets: Path) -> Symbol:
    """One [symbols.CLASS] table of a generic symbol file."""
    if not NAME.match(cls):
        raise SourceError(f.file, f.path, f"{cls!r} is not a valid class name")
    kind = f.choice("kind", KINDS, required=True)
    f.only("kind", *KIND_FIELDS[kind])
    sym = Symbol(cls, kind, {}, f.file, f.path)
    body = sym.body
    if kind == "clip":
        frames = f.integer("frames", 1, minimum=1)
        body["frames"] = frames
        labels_f = f.table("labels")
        if labels_f is not None:
            labels = {}
            seen: dict[int, str] = {}
            for name in list(labels_f.data):
                frame = labels_f.integer(name, required=True, minimum=1, maximum=frames)
                if frame in seen:
                    raise labels_f.error(name, f"frame {frame} already carries the label {seen[frame]!r}")
                seen[frame] = name
                labels[name] = frame
            labels_f.finish()
            body["labels"] = labels
        stops = f.raw("stops")
        if stops is not None:
            if not isinstance(stops, list) or not all(isinstance(s, int) and not isinstance(s, bool) for s in stops):
                raise f.error("stops", "must be a list of frame numbers")
            for s in stops:
                if not 1 <= s <= frames:
                    raise f.error("stops", f"frame {s} is outside 1..{frames}")
            body["stops"] = sorted(set(stops))
        stream = f.table("stream")
        if stream is not None:
            raise stream.error("file", "streams are made by the compiler from narration.csv, not written by hand")
        body["placements"] = []
        for i, pf in enumerate(f.tables("placements")):
            body["placements"].append(read_placement(pf))
            sym.placement_fields[("placements", i)] = pf.path
    elif kind == "button":
        for state in BUTTON_STATES:
            items = []
            for i, pf in enumerate(f.tables(state)):
                items.append(read_placement(pf, timeline=False))
                sym.placement_fields[(state, i)] = pf.path
            body[state] = items
        if not body["up"]:
            raise f.error("up", "a button needs a drawing for its up state")
        if not body["down"]:
            raise f.error("down", "a button needs a drawing for its down state")
        if not body["hit"]:
            raise f.error("hit", "a button needs a hit area")
    elif kind == "text":
        body.update(read_text_fields(f))
    elif kind == "bitmap":
        file = f.text("file", required=True, nonempty=True)
        path = assets / file
        try:
            w, h = pictures.png_size(path, file)
        except pictures.PictureError as e:
            raise f.error("file", str(e)) from None
        body["file"] = pictures.bundle_path(file)
        body["width"] = f.number("width", w, above=0)
        body["height"] = f.number("height", h, above=0)
    elif kind == "shape":
        rects = [read_rect(rf) for rf in f.tables("rects")]
        if not rects:
            raise f.error("rects", "a shape needs at least one rect")
        body["rects"] = rects
    f.finish()
    return sym


def read_symbol_file(data: dict, file: str, assets: Path, *, extra_top: tuple[str, ...] = ()) -> list[Symbol]:
    """A generic symbol file: [symbols.CLASS] tables, and the top-level keys `extra_top` allows."""
    top = Fields(data, file)
    for key in extra_top:
        top.raw(key)
    table = top.table("symbols", required=True)
    top.finish()
    out = []
    errors = Collector()
    for cls in table.data:
        table.used.add(cls)
        result = errors.run(read_symbol, cls, Fields(table.data[cls], file, f"symbols.{cls}"), assets)
        if result is not None:
            out.append(result)
    errors.check()
    return out


def check_symbols(symbols: dict[str, Symbol]) -> None:
    """References, frame ranges and instance names, across every symbol of the document."""
    errors = Collector()
    for sym in symbols.values():
        errors.run(_check_one, sym, symbols)
    errors.check()


def _check_one(sym: Symbol, symbols: dict[str, Symbol]) -> None:
    lists = ("placements",) if sym.kind == "clip" else BUTTON_STATES if sym.kind == "button" else ()
    for key in lists:
        for i, p in enumerate(sym.placements(key)):
            file, where = _origin(sym, key, i)
            target = symbols.get(p["symbol"])
            if target is None:
                raise SourceError(file, f"{where}.symbol", f"no symbol is called {p['symbol']!r}")
            if target is sym:
                raise SourceError(file, f"{where}.symbol", "a symbol cannot contain itself")
            if sym.kind == "clip":
                first = p.get("first", 1)
                last = p.get("last", first)
                if last > sym.body["frames"]:
                    raise SourceError(file, f"{where}.last",
                                      f"frame {last} is past the end of {sym.cls} ({sym.body['frames']} frames)")
    if sym.kind == "clip":
        _check_names(sym)


def _origin(sym: Symbol, key: str, i: int) -> tuple[str, str]:
    where = sym.placement_fields.get((key, i), f"{sym.field}.{key}[{i}]")
    return where if isinstance(where, tuple) else (sym.file, where)


def _check_names(sym: Symbol) -> None:
    # The code finds children by instance name; two living at once would make that ambiguous.
    spans: dict[str, list[tuple[int, int, int]]] = {}
    for i, p in enumerate(sym.placements()):
        name = p.get("name")
        if not name:
            continue
        first = p.get("first", 1)
        last = p.get("last", first)
        for (a, b, j) in spans.get(name, []):
            if first <= b and a <= last:
                file, where = _origin(sym, "placements", i)
                raise SourceError(file, f"{where}.name",
                                  f"{name!r} is already placed on frames {a}..{b} of {sym.cls}")
        spans.setdefault(name, []).append((first, last, i))


def check_acyclic(symbols: dict[str, Symbol]) -> None:
    """A symbol that contains itself through others would build forever."""
    state: dict[str, int] = {}

    def visit(cls: str, trail: list[str]):
        if state.get(cls) == 2:
            return
        if state.get(cls) == 1:
            sym = symbols[cls]
            raise SourceError(sym.file, sym.field, "contains itself: " + " > ".join(trail + [cls]))
        state[cls] = 1
        sym = symbols[cls]
        for key in ("placements",) + BUTTON_STATES:
            for p in sym.body.get(key, []) if isinstance(sym.body.get(key), list) else []:
                if p["symbol"] in symbols:
                    visit(p["symbol"], trail + [cls])
        state[cls] = 2

    for cls in symbols:
        visit(cls, [])
