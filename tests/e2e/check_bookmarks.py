"""End to end in a real window, with the mouse: a chapter button of the index opens its chapter;
marks set by clicking the marker on pages 12, 3 and 150 land in the per-user data folder and,
after a restart, list as 3, 12, 150 from the top with the marker red on those pages only.

Usage: check_bookmarks.py EXE BUNDLE WORKDIR  (run under an X server, e.g. xvfb-run)"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvaro_session import (Session, XClicker, bounding_box, grab_screen, screen_point,  # noqa: E402
                             type_page)

failures = []
MARKER = "mcCon.mcBookMe.mcBookMark"
ROWS = "mcCon.mcBookMe.mcWinBookList.mcCon"


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


class Mouse:
    """Clicks at a node's centre on the X screen; the nodes used lie at stage positions (their
    parents are unmoved), so their x and y are the stage's."""

    def __init__(self, s):
        self.s = s
        self.window = bounding_box(grab_screen() or [[(0, 0, 0)]])
        self.clicker = XClicker() if self.window else None

    def click(self, path):
        node = self.s.get(path)
        self.clicker.click(*screen_point(node, self.window))
        self.s.wait(100)


def page(s):
    return s.get("mcCon")["frame"]


def go_to(s, number):
    """Through the page dialog, its field emptied first (it keeps what was typed last)."""
    type_page(s, number)
    s.send("tap mcPageDialog.btnGo")
    s.wait(1000)
    return check(page(s) == number, "the page dialog opens page %d" % number)


def open_book(s):
    s.wait(1000)
    s.send("tap mcPlay.btnPlay")
    s.wait(400)


def main():
    exe, bundle, work = sys.argv[1:4]
    env = {"XDG_DATA_HOME": os.path.join(work, "xdg"), "HOME": os.path.join(work, "home")}
    store = os.path.join(work, "xdg", "zelvaro", "zelvaro", "kelvanor_free.json")

    s = Session(exe, bundle, work, extra_env=env, data_dir=None)
    try:
        open_book(s)
        mouse = Mouse(s)
        if not check(mouse.clicker is not None, "the window is on the X screen and XTEST clicks"):
            return 1
        mouse.click("mcCon.clip.mcChaptersBtn.btn3")
        check(page(s) == 12, "the index's button btn3 opens chapter 3 on page 12 (on %s)" % page(s))
        for number in (12, 3, 150):
            if page(s) != number and not go_to(s, number):
                return 1
            before = s.get(MARKER)["label"]
            mouse.click(MARKER)
            s.wait(1000)
            check(before == "gray" and s.get(MARKER)["label"] == "red",
                  "a click on the marker turns it from %s to red on page %d" % (before, number))
    finally:
        check(s.close() == 0, "the first run ended with status 0")
    if check(os.path.isfile(store), "the marks are kept in the per-user data folder (%s)" % store):
        flags = json.load(open(store))["arrBookMe"]
        marked = [i for i, on in enumerate(flags) if on]
        check(len(flags) == 178 and marked == [3, 12, 150], "the store holds pages 3, 12, 150 (%s)" % marked)

    s = Session(exe, bundle, work, extra_env=env, data_dir=None)
    try:
        open_book(s)
        mouse = Mouse(s)
        mouse.click("mcCon.mcBookMe.btnBookmarks")
        rows = s.get(ROWS)["children"]
        texts = [next(c["text"] for c in r["children"] if c["name"] == "txtPageNumber") for r in rows]
        check(texts == ["3", "12", "150"], "after the restart the list reads 3, 12, 150 (%s)" % texts)
        check([r["y"] for r in rows] == sorted(r["y"] for r in rows) and rows and rows[0]["y"] == 162,
              "from the top, the first row at 162")
        mouse.click("mcCon.mcBookMe.mcWinBookList.btnCloseBookMarkWin")
        for number, label in ((3, "red"), (4, "gray"), (12, "red"), (150, "red")):
            if not go_to(s, number):
                return 1
            check(s.get(MARKER)["label"] == label, "the marker rests %s on page %d" % (label, number))
    finally:
        check(s.close() == 0, "the second run ended with status 0")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
