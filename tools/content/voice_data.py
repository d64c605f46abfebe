"""espeak-ng-data of our own, for the Arabic voice: espeak-ng's phoneme tables compiled from its
Debian source package with our Arabic table (espeak/ph_arabic) in place of its own.

espeak-ng's installed data has no emphatic letters, no heavy r, no nasalised ghunna and one length
of long vowel; its phoneme sources can be compiled with the installed espeak-ng itself
(`--compile-phonemes`), into a folder of ours given by `--path`. The system's files are never
written. The Arabic dictionary is compiled again against the new table, since a dictionary holds
its table's phoneme numbers. Everything else (the voices, the other languages) is the installed
data, copied: the Urdu voice speaks exactly as before.
"""

from __future__ import annotations

import hashlib
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

TABLE = Path(__file__).resolve().parent / "espeak" / "ph_arabic"
# where scripts/install-deps.sh unpacks Debian's source of the installed espeak-ng
DEFAULT_SOURCE = Path("/usr/local/src/zelvaro/espeak-ng")
COMPILED = ("phontab", "phonindex", "phondata", "ar_dict")
STAMP = "zelvaro-voice"          # in the data folder: the digest of what was compiled
DICTIONARY_SOURCES = ("ar_rules", "ar_list", "ar_listx", "ar_emoji")


class VoiceDataError(Exception):
    pass


def _espeak(args: list[str], cwd: Path | None = None) -> str:
    try:
        done = subprocess.run(["espeak-ng", *args], capture_output=True, text=True, cwd=cwd)
    except FileNotFoundError:
        raise VoiceDataError("espeak-ng is not installed (scripts/install-deps.sh installs it)") from None
    out = done.stdout + done.stderr
    if done.returncode != 0:
        raise VoiceDataError(f"espeak-ng {' '.join(args)} failed ({done.returncode}): {out.strip()}")
    return out


def installed() -> tuple[str, Path]:
    """The installed espeak-ng's version and its data folder."""
    m = re.search(r"text-to-speech: (\S+)\s+Data at: (\S+)", _espeak(["--version"]))
    if not m:
        raise VoiceDataError("cannot read espeak-ng --version")
    return m.group(1), Path(m.group(2))


def source_version(source: Path) -> str:
    m = re.search(r"AC_INIT\(\[[^]]*\], \[([^]]+)\]", (source / "configure.ac").read_text(errors="replace"))
    if not m:
        raise VoiceDataError(f"{source}/configure.ac names no version")
    return m.group(1)


def build(source: Path, out: Path, table: Path = TABLE) -> str:
    """Compiles `out`/espeak-ng-data (pass `out` to espeak-ng as --path). Returns its digest."""
    source, out = Path(source), Path(out)
    if not (source / "phsource" / "phonemes").is_file():
        raise VoiceDataError(f"{source} holds no espeak-ng source (phsource/phonemes): "
                             "scripts/install-deps.sh unpacks Debian's source package there")
    version, system = installed()
    if source_version(source) != version.split("-")[0]:
        raise VoiceDataError(f"the source in {source} is espeak-ng {source_version(source)}, the installed "
                             f"espeak-ng is {version}: its compiled data must match the program")
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=out, prefix=".build-") as tmp:
        work = Path(tmp)
        data = work / "espeak-ng-data"
        shutil.copytree(system, data, symlinks=False)
        phsource = work / "phsource"
        shutil.copytree(source / "phsource", phsource)
        shutil.copyfile(table, phsource / "ph_arabic")
        try:
            log = _espeak([f"--path={work}", f"--compile-phonemes={phsource}"])
        except VoiceDataError as e:
            raise VoiceDataError(f"the phoneme table {table} does not compile: {e}") from None
        if not re.search(r"Compiled phonemes: 0 errors", log):
            raise VoiceDataError(f"the phoneme table {table} does not compile:\n{log.strip()}")
        dictsource = work / "dictsource"
        dictsource.mkdir()
        for name in DICTIONARY_SOURCES:
            if (source / "dictsource" / name).is_file():
                shutil.copyfile(source / "dictsource" / name, dictsource / name)
        log = _espeak([f"--path={work}", "--compile=ar"], cwd=dictsource)
        if "error" in log.lower() and not re.search(r"\b0 errors?\b", log):
            raise VoiceDataError(f"the Arabic dictionary does not compile:\n{log.strip()}")
        (data / STAMP).write_text(_digest(data) + "\n")
        target = out / "espeak-ng-data"
        old = out / ".old-espeak-ng-data"
        shutil.rmtree(old, ignore_errors=True)
        if target.exists():
            target.rename(old)
        data.rename(target)
        shutil.rmtree(old, ignore_errors=True)
    return digest(out)


def _digest(data: Path) -> str:
    h = hashlib.sha256()
    for name in COMPILED:
        h.update(name.encode() + b"\0" + (data / name).read_bytes())
    return h.hexdigest()[:16]


def digest(path: Path) -> str:
    """The digest of the data compiled into `path` (the folder passed as --path)."""
    stamp = Path(path) / "espeak-ng-data" / STAMP
    if not stamp.is_file():
        raise VoiceDataError(f"{path} holds no voice data of ours ({stamp} is missing)")
    return stamp.read_text().strip()


class Voice:
    """How the Arabic voice is run: espeak-ng with our data, or (none built) the installed data."""

    def __init__(self, path: Path | None = None):
        self.path = Path(path) if path else None
        self.digest = digest(self.path) if self.path else "installed"

    @property
    def ours(self) -> bool:
        return self.path is not None

    def args(self) -> list[str]:
        return [f"--path={self.path}"] if self.path else []


ARABIC = Voice()


def use(path: Path | None) -> Voice:
    """Makes the Arabic voice speak from the data compiled into `path` (None: the installed data)."""
    global ARABIC
    ARABIC = Voice(path)
    return ARABIC
