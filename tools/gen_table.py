"""What the build's table generators share: reading a CSV list with a fixed header or the book's
page sources, and writing a C++ include only when its text changed (so nothing that includes it
rebuilds for nothing)."""
import csv
import re
import sys
import tomllib
from pathlib import Path

PAGE_FILE = re.compile(r"^(\d{3})\.toml$")


def fail(where: str, why: str) -> None:
    sys.exit(f"{where}: {why}")


def read_rows(path: Path, header: list[str]):
    """Yields (where, stripped cells) for every non-blank row after the header. A missing list
    is an error: an empty table would build an application without that behaviour."""
    if not path.is_file():
        fail(str(path), "is missing: the table is generated from it")
    with path.open(encoding="utf-8", newline="") as f:
        table = list(csv.reader(f))
    if not table or [c.strip() for c in table[0]] != header:
        fail(str(path), f"the first line must be {','.join(header)}")
    for line, row in enumerate(table[1:], start=2):
        where = f"{path}:{line}"
        if not any(c.strip() for c in row):
            continue
        if len(row) != len(header):
            fail(where, f"has {len(row)} columns, not {len(header)}")
        yield where, [c.strip() for c in row]


def read_pages(pages: Path) -> list[tuple[Path, dict]]:
    """The page sources 001.toml, 002.toml, ... in `pages`, in order, each with its table. No
    pages, a gap in their numbers or a file that is not TOML is an error: a table indexed by page
    would be wrong from the gap on."""
    if not pages.is_dir():
        fail(str(pages), "is missing: the table is generated from it")
    numbers = sorted(int(m.group(1)) for p in pages.iterdir() if (m := PAGE_FILE.match(p.name)))
    if not numbers:
        fail(str(pages), "no page files (001.toml, ...)")
    if numbers != list(range(1, len(numbers) + 1)):
        missing = sorted(set(range(1, numbers[-1] + 1)) - set(numbers))
        fail(str(pages), f"page {missing[0]:03d}.toml is missing")
    out = []
    for n in numbers:
        path = pages / f"{n:03d}.toml"
        try:
            with path.open("rb") as f:
                out.append((path, tomllib.load(f)))
        except tomllib.TOMLDecodeError as e:
            fail(str(path), str(e))
    return out


def write_page_table(argv: list[str], usage: str, script: str, row) -> None:
    """The whole of a generator that writes a C++ row a page, called as `script PAGES_DIR OUT_INC`:
    `row(path, page)` gives the row of one page source from its table."""
    if len(argv) != 3:
        sys.exit(usage)
    pages, out = Path(argv[1]), Path(argv[2])
    lines = [f"// Written by {script} from the book's page sources; do not edit."]
    lines += [f"{row(path, page)},  // {n:03d}"
              for n, (path, page) in enumerate(read_pages(pages), start=1)]
    write_if_changed(out, lines)


def write_if_changed(out: Path, lines: list[str]) -> None:
    text = "\n".join(lines) + "\n"
    out.parent.mkdir(parents=True, exist_ok=True)
    if not (out.is_file() and out.read_text(encoding="utf-8") == text):
        out.write_text(text, encoding="utf-8")
