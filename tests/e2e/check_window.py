"""End to end in a real window: start the book, open a narration page, wait for its Play button,
tap Play; the page must be drawn (in the shot and on the X screen) and the recording must be
silent while the narration waits and sound once Play is tapped. Then the credits screen shares
(the picture saved under the data folder, a notice naming it) and mails (a mailto: link handed to
the desktop's opener, here a stand-in that records what it was given).

Usage: check_window.py EXE BUNDLE WORKDIR  (run under an X server, e.g. xvfb-run)"""

import os
import sys

sys.dont_write_bytecode = True  # no caches left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvaro_session import (  # noqa: E402
    RATE, Session, XClicker, audible_streams, bounding_box, first_loud,
    grab_screen, ink, open_waiting_narration, read_audio, read_png, rms, screen_point, text_boxes,
    visible)

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)
    return ok


def main():
    exe, bundle, work = sys.argv[1:4]
    opener_log = os.path.join(work, "opened.txt")
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    opener = os.path.join(bin_dir, "xdg-open")
    with open(opener, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % opener_log)
    os.chmod(opener, 0o755)
    s = Session(exe, bundle, work, {"PATH": bin_dir + os.pathsep + os.environ.get("PATH", "")})
    try:
        run(s, work)
        share_and_mail(s, work, opener_log)
    finally:
        code = s.close()
    check(code == 0, "zelvaro ended with status 0 at the end of the script (got %s)" % code)
    if failures:
        print("--- zelvaro's standard error ---")
        print(s.stderr_text())
    return 1 if failures else 0


def run(s, work):
    s.wait(1000)
    start = s.get("mcPlay.btnPlay")
    if not check(visible(start), "the start screen shows the start button mcPlay.btnPlay"):
        return
    s.send("shot " + os.path.join(work, "start.png"))
    s.send("tap mcPlay.btnPlay")
    s.wait(400)
    if not check(s.get("mcCon") is not None, "the start button opens the book mcCon"):
        return

    found, page_text = open_waiting_narration(s)
    if not check(found, "a narration page stops after its lead-in and shows btnPlay (page %s)"
                 % page_text):
        return
    check(not audible_streams(s), "nothing is audible while the narration waits for Play")

    # Silence while it waits, then the tap, marked by how much the disk driver has written.
    before_start = s.heard_bytes()
    s.wait(800)
    # Play is clicked for real where it shows on the X screen, so the press goes through SDL's
    # input and the letterbox back to stage units; without XTEST, by the driver.
    clicker, window = None, bounding_box(grab_screen() or [[(0, 0, 0)]])
    try:
        clicker = XClicker() if window else None
    except OSError:
        pass
    tap_at = s.heard_bytes()
    if clicker:
        clicker.click(*screen_point(s.get("btnPlay"), window))
        print("     Play clicked on the X screen")
    else:
        s.send("tap btnPlay")
    s.wait(1500)
    after_end = s.heard_bytes()
    s.send("shot " + os.path.join(work, "page.png"))
    screen = grab_screen()
    playing = audible_streams(s)
    check(bool(playing), "Play makes the narration audible")

    if not check(after_end > tap_at > before_start > 0,
                 "the recording grew steadily (%d, %d, %d bytes)" % (before_start, tap_at,
                                                                     after_end)):
        return
    before = read_audio(s.audio_file, before_start, tap_at)
    after = read_audio(s.audio_file, tap_at, after_end)
    check(rms(before) < 1e-4, "silent before Play (rms %.6f over %d ms)" %
          (rms(before), len(before) * 1000 // RATE))
    check(rms(after) > 1e-3, "sound after Play (rms %.4f over %d ms)" %
          (rms(after), len(after) * 1000 // RATE))
    onset = first_loud(after)
    if onset is not None:
        print("     first loud sample %.1f ms after the tap was sent" % (onset * 1000.0 / RATE))

    # The shot: the page and its text are drawn.
    w, h, px = read_png(os.path.join(work, "page.png"))
    check((w, h) == (750, 1334), "the shot is 750 x 1334 (got %d x %d)" % (w, h))
    marked, rows, bg = ink(px, (0, 0, w, 1224))
    check(marked > 2000 and rows > 40,
          "the page area is drawn, not blank (%d marked pixels on %d rows)" % (marked, rows))
    texts = sorted(text_boxes(s.get("mcCon")), key=lambda t: -t[1][2] * t[1][3])
    if check(bool(texts), "the page has texts on show"):
        text, box = texts[0]
        marked, rows, _ = ink(px, box)
        area = box[2] * box[3]
        check(marked > 0.015 * area and rows > 10,
              "the page's largest text is drawn (%d of %d pixels marked, on %d rows): %s"
              % (marked, area, rows, text[:40]))
    page = s.get("txtPage")
    if page:
        box = (page["x"], page["y"], page["width"], page["height"])
        marked, rows, _ = ink(px, box)
        check(marked > 0.03 * box[2] * box[3],
              "the page number %s is drawn (%d pixels marked)" % (page_text, marked))

    # The window: what the X server shows is the same frame, letterboxed at its own scale.
    if screen is None:
        print("     (no Xlib: the window's content was not read back)")
        return
    box = bounding_box(screen)
    if not check(box is not None, "the window shows something on the X screen"):
        return
    bx, by, bw, bh = box
    check(abs(bw / bh - 750 / 1334) < 0.02,
          "the window's picture keeps the portrait stage's shape (%d x %d)" % (bw, bh))
    # One to one the screen holds the shot's very pixels; scaled, flat areas keep their colour.
    exact = (bw, bh) == (750, 1334)
    same = total = 0
    for y in range(3, 1334, 7):
        for x in range(3, 750, 7):
            sp = screen[by + int(y * bh / 1334)][bx + int(x * bw / 750)]
            total += 1
            if exact:
                same += sp == px[y][x]
            else:
                same += max(abs(a - b) for a, b in zip(sp, px[y][x])) < 48
    need = 0.9 if exact else 0.75
    check(same > need * total, "the window shows the page of the shot (%.0f%% of sampled pixels "
          "%s)" % (100.0 * same / total, "equal" if exact else "alike"))


def share_and_mail(s, work, opener_log):
    if s.get("mcHelp") is None:
        s.send("tap mcPlay.btnPlay")
        s.wait(400)
    s.send("tap mcHelp.btnHelp")
    s.wait(800)
    if not check(s.get("CreditsScreen") is not None, "the help button opens the credits screen"):
        return
    s.send("tap CreditsScreen.btnShareToFriends")
    s.send("tap CreditsScreen.btnSendFeedback")
    s.wait(500)
    d = s.dump()
    shared = os.path.join(work, "data", "shared")
    pngs = sorted(f for f in os.listdir(shared) if f.endswith(".png")) if os.path.isdir(shared) else []
    if check(len(pngs) == 1, "share saved one picture in %s (%s)" % (shared, pngs)):
        w, h, _ = read_png(os.path.join(shared, pngs[0]))
        check((w, h) == (750, 1334), "the shared picture is the 750 x 1334 capture")
    notices = [line for line in d["log"] if line.startswith("notice: ")]
    check(any(shared in line for line in notices), "a notice names the folder: %s" % notices)
    check(d["mails"] and d["mails"][-1]["outcome"] == "sent", "the mail reached the desktop")
    opened = open(opener_log).read().split() if os.path.exists(opener_log) else []
    check("mailto:feedback@kelvanor.example?subject=Zelvaro" in opened,
          "the mail composer got the mailto: link (%s)" % opened)


if __name__ == "__main__":
    sys.exit(main())
