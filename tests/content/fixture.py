"""A small, valid asset tree for the compiler's tests, and helpers to break it one field at a time."""

import shutil
import sys
import tempfile
import tomllib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))

ASSETS = REPO / "assets"


def page_kinds(assets=ASSETS):
    """Each page's kind as its source gives it, by page number: the one list of them."""
    kinds = {}
    for path in sorted((assets / "book" / "pages").glob("[0-9][0-9][0-9].toml")):
        with path.open("rb") as f:
            kinds[int(path.stem)] = tomllib.load(f)["kind"]
    return kinds


ROOT_TOML = """\
[document]
root = "Zelvaro"

[symbols.Zelvaro]
kind = "clip"
frames = 2
labels = { main = 2 }
placements = [
  { name = "mcPlay", symbol = "Dot", first = 1 },
  { name = "mcCon", symbol = "mcCon_18", first = 2 },
]
"""

LIBRARY_TOML = """\
[symbols.Dot]
kind = "shape"
rects = [{ x = 0, y = 0, width = 40, height = 40, radius = 20, fill = "#FF1F6E55" }]

[symbols.ill_icon]
kind = "bitmap"
file = "pictures/icon_play.png"

[symbols.Knob]
kind = "button"
up = [{ symbol = "Dot" }]
down = [{ symbol = "Dot", y = 2 }]
hit = [{ symbol = "Dot" }]
"""

BOOK_TOML = """\
class = "mcCon_18"

[speech]
voice = "ur"
rate = 165

[style]

[[chapters]]
number = 1
title = "وضو"
page = 1

[[chapters]]
number = 2
title = "نماز"
page = 3
"""

LONG = "نماز دین کا ستون ہے اور ہر مسلمان پر دن رات میں پانچ نمازیں فرض ہیں، ان کو وقت پر ادا کرنا چاہیے۔"

PAGES = {
    1: 'kind = "first"\nheading = "وضو کا طریقہ"\npicture = "Dot"\nlines = ["دونوں ہاتھ کلائیوں تک تین بار دھوئیں۔", '
       '"پھر تین بار کلی کریں۔"]\n',
    2: 'kind = "scrolling"\nheading = "نماز کی اہمیت"\nlines = ["' + LONG + '"]\nmore = [' + ", ".join(
        f'"{LONG}"' for _ in range(9)) + "]\n",
    3: 'kind = "last"\nheading = "دعا کی درخواست"\nlines = ["اللہ ہماری نمازیں قبول فرمائے۔"]\n'
       'page_place = [{ name = "btnPaypal", symbol = "Knob", x = 100, y = 900 }]\n',
}

# The fixed texts the fixture's recited lines are held to.
DUAS = """\
[bismillah]
name = "بسم اللہ"
text = "بِسْمِ اللّٰهِ"

[alhamdulillah]
name = "الحمد للہ"
text = "اَلْحَمْدُ لِلّٰهِ"

[takbir]
name = "تکبیر"
text = "اَللّٰهُ اَكْبَرُ"
"""

NARRATION = """\
class,family,page,slot,play,end
list1_indi_24,list,1,clip.mcSound0,43,300
namaz1_indi_499,narration,2,mcSound0,40,
woman4_indi_602,narration,3,mcSound0,10,306
"""


def make_assets(root: Path) -> Path:
    """Writes the fixture under root/assets and returns that folder."""
    assets = Path(root) / "assets"
    (assets / "library").mkdir(parents=True)
    (assets / "book" / "pages").mkdir(parents=True)
    (assets / "pictures").mkdir()
    shutil.copy(ASSETS / "pictures" / "icon_play.png", assets / "pictures" / "icon_play.png")
    (assets / "root.toml").write_text(ROOT_TOML, encoding="utf-8")
    (assets / "library" / "shapes.toml").write_text(LIBRARY_TOML, encoding="utf-8")
    (assets / "book" / "book.toml").write_text(BOOK_TOML, encoding="utf-8")
    for n, text in PAGES.items():
        (assets / "book" / "pages" / f"{n:03d}.toml").write_text(text, encoding="utf-8")
    (assets / "book" / "narration.csv").write_text(NARRATION, encoding="utf-8")
    (assets / "book" / "duas.toml").write_text(DUAS, encoding="utf-8")
    return assets


class TempDir:
    def __enter__(self) -> Path:
        self.path = Path(tempfile.mkdtemp(prefix="zelvaro-content-"))
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


def edit(path: Path, old: str, new: str) -> None:
    text = path.read_text(encoding="utf-8")
    if old not in text:
        raise AssertionError(f"fixture {path.name} has no {old!r} to replace")
    path.write_text(text.replace(old, new, 1), encoding="utf-8")


def tools_present() -> bool:
    return all(shutil.which(t) for t in ("espeak-ng", "sox", "opusenc", "opusdec"))
