"""Writing a generated C++ include: only when its text changes, so an unchanged table rebuilds
nothing that includes it."""
from pathlib import Path


def write_rows(out: Path, lines: list[str]) -> None:
    text = "\n".join(lines) + "\n"
    out.parent.mkdir(parents=True, exist_ok=True)
    if not (out.is_file() and out.read_text(encoding="utf-8") == text):
        out.write_text(text, encoding="utf-8")
