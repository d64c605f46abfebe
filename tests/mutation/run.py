#!/usr/bin/env python3
"""Puts each guard of tests/mutation/mutants.toml out of action in turn, rebuilds the test binary
and runs the suite; a mutant the suite does not fail survived, and names a rule no test holds.

    python3 tests/mutation/run.py BUILD_DIR [NAME_FILTER]

BUILD_DIR is a configured build of this tree (its test binary is rebuilt per mutant). Every file
is restored after its mutant, also when the run is stopped. Exit status: 0 when every mutant that
applied was caught, 1 when one survived or went stale (its text is no longer in its file).
"""
import subprocess
import sys
import tomllib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def run(cmd, timeout):
    try:
        return subprocess.run(cmd, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return -1


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    build = Path(sys.argv[1]).resolve()
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    mutants = tomllib.loads((Path(__file__).parent / "mutants.toml").read_text())["mutant"]
    tests = build / "tests" / "zelvaro_tests"
    if run(["cmake", "--build", str(build), "--target", "zelvaro_tests"], 1800) != 0 or \
            run([str(tests), "--gtest_brief=1"], 600) != 0:
        print("the unmutated suite does not pass: fix it first")
        return 2
    bad = 0
    for m in mutants:
        if only and only not in m["file"] + m["rule"]:
            continue
        path = ROOT / m["file"]
        text = path.read_text()
        if text.count(m["find"]) != 1:
            print(f"STALE     {m['file']}: {m['rule']} (its text is not there once)")
            bad += 1
            continue
        try:
            path.write_text(text.replace(m["find"], m["replace"]))
            if run(["cmake", "--build", str(build), "--target", "zelvaro_tests"], 1800) != 0:
                verdict = "caught (does not build)"
            else:
                verdict = "caught" if run([str(tests), "--gtest_brief=1"], 600) != 0 else "SURVIVED"
        finally:
            path.write_text(text)
        if verdict == "SURVIVED" and m.get("explained"):
            verdict = f"explained ({m['explained']})"
        bad += verdict == "SURVIVED"
        print(f"{verdict:<9} {m['file']}: {m['rule']}", flush=True)
    # the binary is rebuilt from the restored files, so the tree is left as it was found
    run(["cmake", "--build", str(build), "--target", "zelvaro_tests"], 1800)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
