"""Whole-process measurements of the window build, each beside a minimal SDL2 reference program
(in this folder) measured in the same run:

  startup   process start to its first frame drawn on the X screen (DAMAGE on the root
            window; the first frame's log line where the server has no DAMAGE), against an empty
            SDL window (with a renderer, and presenting through its surface) and a window whose
            first frame is a whole stage uploaded as a texture; runs spaced apart and taking
            turns at going first
  idle      wake-ups per second (context switches of all threads) on the start screen, on a
            still page and on a page whose recitation was stopped, against an empty SDL window
            waiting on events
  pageturn  release of a real click (XTEST) to the new page's frame drawn on the X screen
            (DAMAGE on the root window): on Next, with the neighbouring pages prepared while
            idle and without (ZELVARO_PREPARE=0), and far turns through the page dialog, the
            chapter menus and the bookmark list; against a window that redraws a whole frame
            and puts it through its window surface on every release (through a renderer when
            ZELVARO_PRESENT=renderer), in alternating runs
  latency   tap on Play to the first rendered sample (real X clicks and script taps), against a
            window that starts a tone on its open audio device on every release
  memory    peak resident memory after visiting every page of the book, against an empty window
            (with a renderer, presenting through its surface, and that holding one whole frame
            besides) and a window that shows one whole frame through a texture
  sync      where a long narration's sound ends against its end frame (ZELVARO_SYNC_MINUTES,
            default 10, of real time)
  narration CPU while a page's narration plays, against a window playing the same PCM (decoded
            beforehand, held in memory) on the same audio driver; runs alternate, each over the
            same wall time, with the wake-ups of the main and decode threads

Usage: python3 bench/window/measure.py EXE BUNDLE [startup|idle|pageturn|latency|memory|sync ...]
ZELVARO_TURN_ROUNDS (default 3) and ZELVARO_TURN_COUNT (12) set pageturn's rounds and turns a run;
ZELVARO_TURN_KINDS (words of the kinds' names, comma-separated: "prepared,dialog") picks kinds.
narration's runs of each program: ZELVARO_NARRATION_RUNS (default 5).
Runs itself under xvfb-run when there is no display. Prints one line per figure."""

import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no caches left in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from zelvaro_session import (Session, XClicker, bounding_box, grab_screen, visible,  # noqa: E402
                             open_waiting_narration, screen_point, type_page)
import xdamage  # noqa: E402

FIRST_FRAME = "window: first frame presented"
RECITATION_PAGE, RECITATION_LINE = 165, "mcCon.clip.btnCon1.btn1"  # a line-button page
SCREEN_CENTRE = (640, 800)  # of the 1280 by 1600 screen the references' windows are centred on


def build_reference(work, name):
    exe = os.path.join(work, name)
    if not os.path.exists(exe):
        flags = subprocess.check_output(["sdl2-config", "--cflags", "--libs"], text=True).split()
        subprocess.check_call(["c++", "-O2", os.path.join(HERE, name + ".cpp"), "-o", exe] + flags)
    return exe


def start_reference(exe, args=(), env=None):
    """A reference program, once its first frame is on show."""
    p = subprocess.Popen([exe] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, bufsize=1, env=env)
    for line in p.stderr:
        if FIRST_FRAME in line:
            return p
    raise RuntimeError("no first frame from " + exe)


def stop_reference(p):
    p.terminate()  # SDL turns SIGTERM into a quit
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def with_reference(name, work, measure, args=(), env=None, settle_s=0.5):
    """What `measure(process)` finds of a reference program, once it has settled."""
    ref = start_reference(build_reference(work, name), args, env)
    try:
        time.sleep(settle_s)
        return measure(ref)
    finally:
        stop_reference(ref)


def reference_lines(p, pattern, count, timeout=10):
    """Reads the reference's standard error until `count` lines match `pattern`."""
    out, end = [], time.time() + timeout
    while len(out) < count and time.time() < end:
        line = p.stderr.readline()
        if not line:
            break
        m = re.search(pattern, line)
        if m:
            out.append(float(m.group(1)))
    return out


def time_to_first_frame(args, env=None, stop=False):
    """`stop`: a program that stays after its first frame is sent SIGTERM (SDL's quit)."""
    t0 = time.perf_counter()
    p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, env=env)
    for line in p.stderr:
        if FIRST_FRAME in line:
            ms = (time.perf_counter() - t0) * 1000
            break
    else:
        raise RuntimeError("no first frame from " + args[0])
    if stop:
        p.terminate()
    p.stdin.close()
    p.stderr.close()
    p.wait()
    return ms


def time_to_first_damage(screen, args, env=None, log=None):
    """Process start to the last rectangle of the first frame the X server draws for it. The
    program stays until it is measured (its window going would be drawn too). A window with a
    renderer is drawn once as it maps (its background, before the GL driver has loaded) and
    again with its first frame; no program here draws anything after its first frame until it
    is told to, so that frame is the last one drawn before the screen is still. With `log`, a
    list, the launch's time (ms on perf_counter's clock, the monotonic one) and what the
    program wrote on standard error are appended to it."""
    procs = []
    err = tempfile.TemporaryFile("w+") if log is not None else subprocess.DEVNULL

    def launch():
        screen.settle(0.05)
        t = time.perf_counter()
        procs.append(subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=err, env=env))
        return t

    try:
        # Nothing else draws meanwhile: the first frame is followed by half a second of quiet.
        sent, drawn = screen.timed(launch, quiet_s=0.5, timeout_s=10)
    finally:
        for p in procs:
            p.terminate()  # SDL turns SIGTERM into a quit
            p.stdin.close()
            p.wait()
    if log is not None:
        err.seek(0)
        log.append((sent * 1000, err.read()))
        err.close()
    frames = []
    while drawn:
        frames.append(xdamage.first_frame(drawn))
        drawn = drawn[len(frames[-1]):]
    if not frames:
        raise RuntimeError("nothing drawn by " + args[0])
    return (frames[-1][-1].t - sent) * 1000


STEPS = re.compile(r"window: start-up steps ended at \(monotonic ms\) (.*)")


def startup_steps(log):
    """Each start-up step of zelvaro's verbose log, as the median of its end in ms from the
    launch over the runs in `log`."""
    steps = {}
    for launched, text in log:
        m = STEPS.search(text)
        if not m:
            continue
        for part in m.group(1).split(", "):
            name, at = part.rsplit(" ", 1)
            steps.setdefault(name, []).append(float(at) - launched)
    return [(name, statistics.median(v)) for name, v in steps.items()]


def startup(exe, bundle, work, runs=8, gap_s=1.0):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    try:
        screen = xdamage.Screen()
    except OSError as e:
        print("startup: %s; timed to the first frame's log line instead" % e)
        screen = None

    log = []  # zelvaro's launches and what it wrote

    def timed(args, env=None, quits=False, stop=False, keep=False):
        """`quits`: an empty window, which stays to be measured only when told (--stay);
        `keep`: what it writes is kept in `log`."""
        if screen:
            return time_to_first_damage(screen, list(args) + (["--stay"] if quits else []), env,
                                        log if keep else None)
        return time_to_first_frame(args, env, stop)

    # The empty window presents a cleared frame; any window that shows a picture of its own also
    # creates a texture, uploads it and draws it, which with a software GL costs about as much
    # again as the clear (the shader for textured drawing is compiled on first use). Each is
    # timed to the pixels the X server drew for its first frame where it reports them (DAMAGE).
    programs = {
        "empty": lambda: timed([build_reference(work, "empty_window")], quits=True),
        "surface": lambda: timed([build_reference(work, "empty_window"), "--surface"],
                                 quits=True),
        "texture": lambda: timed([build_reference(work, "full_redraw_window")], stop=True),
        "zelvaro": lambda: timed(
            [exe, "--bundle", bundle, "--data-dir", os.path.join(work, "data"), "--verbose",
             "--script", "-"], env, keep=True),
    }
    for run in programs.values():
        run()  # warm the caches for all
    times = {name: [] for name in programs}
    names = list(programs)
    for i in range(runs):
        # Spaced apart, so no run starts in the previous one's teardown, and each in turn first.
        for name in names[i % len(names):] + names[:i % len(names)]:
            time.sleep(gap_s)
            times[name].append(programs[name]())
    med = {name: statistics.median(t) for name, t in times.items()}

    def pairs(name):
        return statistics.median(x / y for x, y in zip(times["zelvaro"], times[name]))
    print("startup: empty SDL window %.1f ms, window showing one whole-stage texture %.1f ms, "
          "zelvaro %.1f ms (medians of %d, %.1f s apart, taking turns first); against the empty "
          "window: ratio of medians %.2f, median of pair ratios %.2f; against the texture "
          "window: %.2f, %.2f"
          % (med["empty"], med["texture"], med["zelvaro"], runs, gap_s,
             med["zelvaro"] / med["empty"], pairs("empty"), med["zelvaro"] / med["texture"],
             pairs("texture")))
    print("startup: empty SDL window presenting through its surface (no renderer) %.1f ms; "
          "against it: ratio of medians %.2f, median of pair ratios %.2f (%s)"
          % (med["surface"], med["zelvaro"] / med["surface"], pairs("surface"),
             "process start to the first frame drawn, as the X server reports it" if screen else
             "process start to the first frame's log line"))
    steps = startup_steps(log[1:])  # the warm-up run left out
    if steps:
        print("startup: zelvaro's steps ended at, ms from its launch (medians): "
              + ", ".join("%s %.1f" % (name, ms) for name, ms in steps)
              + (" (the last drawn on the screen at %.1f)" % med["zelvaro"] if screen else ""))
    if screen:
        screen.close()


def context_switches(pid):
    """Voluntary and involuntary context switches of every thread of the process so far."""
    n = 0
    for path in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(path) as f:
                for line in f:
                    if "ctxt_switches" in line:
                        n += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return n


def wakeups_per_second(pid, seconds=10.0):
    c0, t0 = context_switches(pid), time.perf_counter()
    time.sleep(seconds)
    return (context_switches(pid) - c0) / (time.perf_counter() - t0)


def idle(exe, bundle, work):
    base = with_reference("empty_window", work, lambda p: wakeups_per_second(p.pid), ["--stay"],
                          settle_s=1)
    s = Session(exe, bundle, work, verbose=False)
    figures = []
    try:
        # Each figure is taken inside one long wait of the script, so the driver reads nothing.
        s.wait(1500)
        s.send("wait 13000")
        time.sleep(1.5)
        figures.append(("start screen", wakeups_per_second(s.proc.pid)))
        s.get("mcCon")
        if open_narration_page(s):
            s.send("wait 26000")
            time.sleep(1)
            figures.append(("still page, audio device open", wakeups_per_second(s.proc.pid, 8)))
            time.sleep(3)  # the device closes 10 s after the sound
            figures.append(("still page, audio device closed", wakeups_per_second(s.proc.pid)))
            s.get("mcCon")
        else:
            print("idle: no narration page reached")
        # A line-button page whose recitation was started and then stopped with Pause.
        s.send("tap btnPage")
        s.send("type mcPageDialog.txtPage %d" % RECITATION_PAGE)
        s.send("tap mcPageDialog.btnGo")
        s.wait(600)
        if s.get(RECITATION_LINE) and s.get("mcCon.mcSound1"):
            s.send("tap " + RECITATION_LINE)
            s.wait(1500)
            s.send("tap btnPause")
            s.wait(500)
            if not (s.get("mcCon.mcSound1") or {}).get("playing", True):
                s.send("wait 26000")
                time.sleep(12)  # past the device's 10 s of silence
                figures.append(("page %d with a stopped recitation" % RECITATION_PAGE,
                                wakeups_per_second(s.proc.pid)))
                s.get("mcCon")
            else:
                print("idle: Pause did not stop the recitation on page %d" % RECITATION_PAGE)
        else:
            print("idle: no recitation on page %d" % RECITATION_PAGE)
    finally:
        s.close()
    print("idle: wake-ups per second, empty SDL window waiting on events %.1f; zelvaro: %s"
          % (base, ", ".join("%s %.1f" % f for f in figures)))


def stage_centre(s, path):
    """The centre of PATH's bounds on the stage: its ancestors' offsets added up (none of the
    clips these measures click through is scaled)."""
    parts = path.split(".")
    x = y = 0.0
    for i in range(1, len(parts)):
        node = s.get(".".join(parts[:i]))
        x, y = x + node["x"], y + node["y"]
    node = s.get(path)
    return {"x": x + node["x"], "y": y + node["y"], "width": node["width"],
            "height": node["height"]}


def page_of(s):
    return (s.get("mcCon") or {}).get("frame")


def go_to(s, number):
    """Through the page dialog, by the driver (untimed)."""
    type_page(s, number)
    s.send("tap mcPageDialog.btnGo")
    s.wait(500)
    return page_of(s) == number


class Turns:
    """One zelvaro window whose turns are real XTEST clicks, each timed from the release sent to
    the last rectangle of the first frame the X server reports drawn after it."""

    made = 0

    def __init__(self, exe, bundle, work, screen, env=None, data_from=None):
        """Each window has a data folder of its own (or a copy of `data_from`, under work), so
        none resumes on the page another left."""
        self.screen = screen
        Turns.made += 1
        data_dir = "turns-%d" % Turns.made
        if data_from:
            shutil.copytree(os.path.join(work, data_from), os.path.join(work, data_dir))
        self.s = Session(exe, bundle, work, extra_env=env, data_dir=data_dir)
        self.s.wait(1000)
        self.s.send("tap mcPlay.btnPlay")
        self.s.wait(600)
        self.box = bounding_box(grab_screen())
        self.seen = {page_of(self.s)}
        self.times, self.missed = [], 0

    def click(self, node):
        """A timed click on `node` (a stage box) while the window runs its own loop; the turn
        counts only when it reached a page this window had not shown yet."""
        self.s.send("wait 800")  # the window's loop runs, and idles, through the click
        x, y = screen_point(node, self.box)
        sent, drawn = self.screen.click_timed(x, y)
        self.s.get("mcCon")  # answered once the wait is over
        page = page_of(self.s)
        ms = xdamage.completed_ms(sent, drawn)
        if os.environ.get("ZELVARO_TURNS_DEBUG"):
            print("  click at %.0f,%.0f: page %s, %s ms, %s" % (x, y, page, ms, drawn[:6]))
        if ms is None or page in self.seen:
            self.missed += 1
        else:
            self.times.append(ms)
        self.seen.add(page)
        return page

    def close(self):
        self.s.close()


def neighbour_turns(turns, count):
    nxt = stage_centre(turns.s, "btnNext")
    for _ in range(count):
        turns.click(nxt)


def dialog_turns(turns, count):
    """Far turns: the page dialog opened and a number typed by the driver, Go clicked."""
    pages = [20 + 11 * i for i in range(count)]
    for number in pages:
        if number > 177:
            break
        s = turns.s
        type_page(s, number)
        s.wait(300)
        turns.click(stage_centre(s, "mcPageDialog.btnGo"))


MENUS = {1: "mcCon.clip.mcChaptersBtn", 2: "mcCon.clip.btnCon", 3: "mcCon.clip.btnCon",
         4: "mcCon.clip.btnCon", 5: "mcCon.clip.btnCon"}


def menu_turns(turns, count):
    """Far turns from the chapter menus of pages 1 to 5, each button once, to pages not shown."""
    s = turns.s
    done = 0
    for page, container in MENUS.items():
        if page_of(s) != page and not go_to(s, page):
            continue
        turns.seen.add(page)
        buttons = [c["name"] for c in (s.get(container) or {}).get("children", [])
                   if c["name"].startswith("btn") and c.get("visible")]
        for name in buttons:
            if done >= count:
                return
            if page_of(s) != page and not go_to(s, page):
                break
            turns.click(stage_centre(s, container + "." + name))
            done += 1


MARKER = "mcCon.mcBookMe.mcBookMark"
BOOKMARK_ROWS = "mcCon.mcBookMe.mcWinBookList.mcCon"
# The list shows four rows above its buttons: each set's first four are clicked, and its last,
# where the marking window stopped and so where the timed one resumes, is never a turn's target.
BOOKMARK_SETS = [[31, 47, 63, 79, 90], [95, 111, 127, 143, 150], [14, 37, 159, 175, 176]]


def mark_pages(exe, bundle, work):
    """Windows that mark each set (in work/marks-N), whose lists the timed ones then show."""
    for i, pages in enumerate(BOOKMARK_SETS):
        s = Session(exe, bundle, work, verbose=False, data_dir="marks-%d" % i)
        try:
            s.wait(1000)
            s.send("tap mcPlay.btnPlay")
            s.wait(400)
            for number in pages:
                if go_to(s, number) and (s.get(MARKER) or {}).get("label") != "red":
                    s.send("tap " + MARKER)
                    s.wait(300)
        finally:
            s.close()


def bookmark_turns(turns, count):
    """Far turns from the bookmark list, opened by the driver, one row clicked each time."""
    s = turns.s
    for i in range(min(count, len(BOOKMARK_SETS[0]) - 1)):
        s.send("wait 600")
        turns.screen.click(*screen_point(stage_centre(s, "mcCon.mcBookMe.btnBookmarks"),
                                         turns.box))
        s.wait(300)
        rows = (s.get(BOOKMARK_ROWS) or {}).get("children", [])
        if i >= len(rows):
            break
        turns.click(open_button(stage_centre(s, BOOKMARK_ROWS), rows[i]))


def open_button(base, row):
    """A row's Open button on the stage (the rows have no names a path could take)."""
    b = next(c for c in row["children"] if c["name"] == "btnOpen")
    return {"x": base["x"] + row["x"] + b["x"], "y": base["y"] + row["y"] + b["y"],
            "width": b["width"], "height": b["height"]}


def reference_turns(screen, work, count):
    """The full redraw's turns: a whole frame drawn and put on every release, through the
    window's surface as zelvaro presents, or through a renderer when zelvaro is told to use
    one."""
    args = [] if os.environ.get("ZELVARO_PRESENT") == "renderer" else ["--surface"]
    ref = start_reference(build_reference(work, "full_redraw_window"), args)
    try:
        time.sleep(0.5)
        screen.settle()
        out = []
        for _ in range(count):
            sent, drawn = screen.click_timed(*SCREEN_CENTRE)
            ms = xdamage.completed_ms(sent, drawn)
            if ms is not None:
                out.append(ms)
        return out
    finally:
        stop_reference(ref)


# Each kind of turn: its name, the window's environment, what it clicks, and the data folders
# its windows start from (one window each; None: an empty one).
TURN_KINDS = [
    ("next page, prepared", None, neighbour_turns, [None]),
    ("next page, ZELVARO_PREPARE=0", {"ZELVARO_PREPARE": "0"}, neighbour_turns, [None]),
    ("page dialog", None, dialog_turns, [None]),
    ("chapter menu", None, menu_turns, [None]),
    ("bookmark row", None, bookmark_turns, ["marks-%d" % i for i in range(len(BOOKMARK_SETS))]),
]


def pageturn(exe, bundle, work, rounds=None, count=None):
    """Rounds in which the reference and each kind of turn take turns, so the machine's drift
    falls on all alike; medians over the rounds."""
    rounds = rounds or int(os.environ.get("ZELVARO_TURN_ROUNDS", "3"))
    count = count or int(os.environ.get("ZELVARO_TURN_COUNT", "12"))
    try:
        screen = xdamage.Screen()
    except OSError as e:
        print("pageturn: %s" % e)
        return
    mark_pages(exe, bundle, work)
    ref, app, missed = [], {k[0]: [] for k in TURN_KINDS}, {k[0]: 0 for k in TURN_KINDS}
    only = [w for w in os.environ.get("ZELVARO_TURN_KINDS", "").split(",") if w]
    kinds = [k for k in TURN_KINDS if not only or any(w in k[0] for w in only)]
    with screen:
        for _ in range(rounds):
            for name, env, run, folders in kinds:
                ref += reference_turns(screen, work, count)
                for data_from in folders:
                    turns = Turns(exe, bundle, work, screen, env, data_from)
                    try:
                        run(turns, count)
                    finally:
                        turns.close()
                    app[name] += turns.times
                    missed[name] += turns.missed
    if not ref:
        print("pageturn: the reference drew nothing the X server reported")
        return
    mr = statistics.median(ref)
    presenter = os.environ.get("ZELVARO_PRESENT") or "surface"
    print("pageturn: release sent to the last rectangle the X server drew; reference full "
          "redraw through its %s: median %.2f ms, max %.2f ms (%d turns in %d runs)"
          % ("renderer" if presenter == "renderer" else "window surface", mr, max(ref), len(ref),
             rounds * len(kinds)))
    for name, times in app.items():
        if not any(k[0] == name for k in kinds):
            continue
        if not times:
            print("pageturn: %s: no turn reached a new page (%d missed)" % (name, missed[name]))
            continue
        m = statistics.median(times)
        print("pageturn: %s: median %.2f ms, max %.2f ms (%d turns, %d missed), ratio %.2f"
              % (name, m, max(times), len(times), missed[name], m / mr))


def open_narration_page(s):
    s.wait(1000)
    s.send("tap mcPlay.btnPlay")
    s.wait(400)
    found, page = open_waiting_narration(s)
    return found


def latency_lines(s, since):
    lines = s.stderr_text().splitlines()[since:]
    out = []
    for line in lines:
        m = re.search(r"first sample rendered ([\d.]+) ms after the (\w+), heard within ([\d.]+)",
                      line)
        if m:
            out.append((m.group(2), float(m.group(1)), float(m.group(3))))
    return out


def reference_latency(work, rounds):
    """Release to first rendered sample of the tone, on the same disk audio driver."""
    try:
        clicker = XClicker()
    except OSError:
        return []
    env = dict(os.environ, SDL_AUDIODRIVER="disk",
               SDL_DISKAUDIOFILE=os.path.join(work, "reference.raw"))

    def clicks(ref):
        for _ in range(rounds):
            clicker.click(*SCREEN_CENTRE)  # its press stops the tone, its release starts it
            time.sleep(0.3)
        return reference_lines(ref, r"first sample rendered ([\d.]+) ms", rounds)

    return with_reference("tap_tone", work, clicks, env=env)


def latency(exe, bundle, work, rounds=8):
    base = reference_latency(work, rounds)
    if base:
        print("latency (reference tone, real X clicks): first sample rendered median %.1f ms, "
              "max %.1f ms (%d clicks)" % (statistics.median(base), max(base), len(base)))
    s = Session(exe, bundle, work)
    try:
        if not open_narration_page(s):
            print("latency: no narration page reached")
            return
        play = s.get("btnPlay")
        box = bounding_box(grab_screen())
        try:
            clicker = XClicker()
        except OSError:
            clicker = None
        results = {"input": [], "request": []}
        for i in range(rounds):
            for kind in ("request", "input"):
                if kind == "input" and not clicker:
                    continue
                s.send("tap btnPause")
                s.wait(300)
                mark = len(s.stderr_text().splitlines())
                if kind == "input":
                    clicker.click(*screen_point(play, box))
                    s.wait(300)
                else:
                    s.send("tap btnPlay")
                    s.wait(300)
                for k, rendered, heard in latency_lines(s, mark):
                    results[k].append((rendered, heard))
        # After the device has closed for silence: the first sound opens it again.
        s.send("tap btnPause")
        s.wait(11000)
        mark = len(s.stderr_text().splitlines())
        s.send("tap btnPlay")
        s.wait(500)
        reopen = latency_lines(s, mark)
        for kind, vals in results.items():
            if vals:
                r = [v[0] for v in vals]
                h = [v[1] for v in vals]
                over = ("; over the reference %+.1f ms" % (statistics.median(r) -
                                                           statistics.median(base))
                        if base and kind == "input" else "")
                print("latency (%s taps, device open): first sample rendered median %.1f ms, "
                      "max %.1f ms; heard within median %.1f ms, max %.1f ms (%d taps)%s"
                      % ("real X" if kind == "input" else "script", statistics.median(r), max(r),
                         statistics.median(h), max(h), len(vals), over))
        if reopen:
            print("latency (device closed after silence): rendered %.1f ms, heard within %.1f ms"
                  % (reopen[0][1], reopen[0][2]))
    finally:
        s.close()


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def memory(exe, bundle, work):
    base_kib = with_reference("empty_window", work, lambda p: peak_kib(p.pid), ["--stay"])
    # The same without a renderer: what zelvaro's own window surface needs of the window system.
    surface_kib = with_reference("empty_window", work, lambda p: peak_kib(p.pid),
                                 ["--stay", "--surface"])
    # The same holding a whole frame of its own beside the surface, as zelvaro holds the frame on
    # show: the fair reference for zelvaro's own window.
    frame_kib = with_reference("empty_window", work, lambda p: peak_kib(p.pid),
                               ["--stay", "--surface", "--frame"])
    # What showing one whole frame through a texture costs the renderer itself (under Xvfb,
    # llvmpipe compiles its textured drawing and keeps the texture in memory).
    texture_kib = with_reference("full_redraw_window", work, lambda p: peak_kib(p.pid))
    s = Session(exe, bundle, work, verbose=False)
    try:
        s.wait(1000)
        s.send("tap mcPlay.btnPlay")
        s.wait(400)
        start_kib = peak_kib(s.proc.pid)
        pages = 1
        while pages < 177 and visible(s.get("btnNext")):
            s.send("tap btnNext")
            s.wait(120)
            pages += 1
        text = (s.get("txtPage") or {}).get("text")
        peak = peak_kib(s.proc.pid)
        print("memory: peak resident %.1f MiB after %d pages (last page %s; %.1f MiB on the "
              "first page); empty SDL window %.1f MiB; over it %.1f MiB"
              % (peak / 1024, pages, text, start_kib / 1024, base_kib / 1024,
                 (peak - base_kib) / 1024))
        print("memory: an empty SDL window presenting through its surface %.1f MiB; zelvaro "
              "%.1f MiB over it" % (surface_kib / 1024, (peak - surface_kib) / 1024))
        print("memory: a window presenting through its surface that holds one whole frame "
              "%.1f MiB; zelvaro %.1f MiB over it" % (frame_kib / 1024, (peak - frame_kib) / 1024))
        print("memory: a window showing one frame through a texture %.1f MiB, %.1f MiB over the "
              "empty window; zelvaro %.1f MiB over it"
              % (texture_kib / 1024, (texture_kib - base_kib) / 1024, (peak - texture_kib) / 1024))
    finally:
        s.close()


SYNC_DOC = """{"stage": {"width": 750, "height": 1334}, "frameRate": 24, "root": "Root",
 "sounds": {}, "symbols": [
  {"class": "Root", "kind": "clip", "frames": 1,
   "placements": [{"name": "mcSound0", "symbol": "Voice"}]},
  {"class": "Voice", "kind": "clip", "frames": %(frames)d, "stops": [%(frames)d],
   "stream": {"file": "audio/long.opus", "seconds": %(seconds)d}}]}"""


def sync(exe, bundle, work):
    """A narration of whole minutes whose first second is silent, so its onset marks file time
    1 s in the recording; the clip stops on its last frame, (frames - 1) / 24 s into the file."""
    import array

    minutes = int(os.environ.get("ZELVARO_SYNC_MINUTES", "10"))
    seconds, frames = 60 * minutes, 60 * minutes * 24
    b = os.path.join(work, "bundle")
    os.makedirs(os.path.join(b, "audio"))
    os.symlink(os.path.join(bundle, "fonts"), os.path.join(b, "fonts"))
    with open(os.path.join(b, "document.json"), "w") as f:
        f.write(SYNC_DOC % {"frames": frames, "seconds": seconds})
    wav = os.path.join(work, "long.wav")
    subprocess.check_call(["sox", "-n", "-r", "48000", "-c", "1", "-b", "16", wav, "synth", "1",
                           "sine", "440", "gain", "-200", ":", "synth", str(seconds - 1), "sine",
                           "440", "gain", "-6"])
    subprocess.check_call(["opusenc", "--quiet", "--bitrate", "24", wav,
                           os.path.join(b, "audio", "long.opus")])
    s = Session(exe, b, work, verbose=False)
    s.send("wait %d" % (seconds * 1000 + 3000))
    s.get("mcSound0")
    s.close()
    samples = array.array("f")
    with open(s.audio_file, "rb") as f:
        samples.frombytes(f.read())
    left = samples[0::2]
    loud = [i for i in (next(i for i, v in enumerate(left) if abs(v) > 1e-3),) if i is not None]
    first = loud[0]
    last = len(left) - 1
    while last > first and abs(left[last]) <= 1e-3:
        last -= 1
    ended = 1000 + (last + 1 - first) * 1000.0 / 48000
    due = (frames - 1) * 1000.0 / 24
    print("sync: a %d-minute narration's sound ended at %.1f ms of its file, its end frame at "
          "%.1f ms: %+.1f ms (a device buffer is %.1f ms)" % (minutes, ended, due, ended - due,
                                                              256 * 1000.0 / 48000))


def thread_stats(pid):
    """{thread id: (name, ns on a CPU, context switches)} of every thread of the process."""
    out = {}
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            with open(task + "/comm") as f:
                name = f.read().strip()
            with open(task + "/schedstat") as f:
                ns = int(f.read().split()[0])
            switches = 0
            with open(task + "/status") as f:
                for line in f:
                    if "ctxt_switches" in line:
                        switches += int(line.split()[1])
            out[int(os.path.basename(task))] = (name, ns, switches)
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return out


def cpu_over(pid, seconds):
    """Share of one core the process used over `seconds` of wall time, wake-ups per second of
    its main thread and of its decode thread (None without one), and the share by thread name
    (the main thread as "main")."""
    t0, a = time.perf_counter(), thread_stats(pid)
    time.sleep(seconds)
    b, wall = thread_stats(pid), time.perf_counter() - t0
    share = {}
    for tid, (name, ns, _) in b.items():
        key = "main" if tid == pid else name
        share[key] = share.get(key, 0) + (ns - a.get(tid, (name, 0, 0))[1]) / 1e9 / wall
    cpu = sum(share.values())

    def wakes(pick):
        tids = [tid for tid, (name, _, _) in b.items() if pick(tid, name)]
        if not tids:
            return None
        return sum(b[t][2] - a.get(t, (None, 0, 0))[2] for t in tids) / wall
    return (cpu, wakes(lambda tid, name: tid == pid),
            wakes(lambda tid, name: name == "zl-decode"), share)


def narration_stream(bundle, cls):
    with open(os.path.join(bundle, "document.json")) as f:
        doc = json.load(f)
    for sym in doc["symbols"]:
        if sym["class"] == cls and "stream" in sym:
            return os.path.join(bundle, sym["stream"]["file"])
    return None


def narration(exe, bundle, work, seconds=30):
    """The first page narration that waits for Play, played from Play for `seconds`; the
    reference plays that narration's file, decoded to the mixer's format beforehand.
    ZELVARO_NARRATION_RUNS (default 5) runs of each."""
    runs = int(os.environ.get("ZELVARO_NARRATION_RUNS", "5"))
    pcm = os.path.join(work, "narration.raw")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.path.join(work, "ref.raw"))

    def app():
        s = Session(exe, bundle, work, verbose=False)
        try:
            if not open_narration_page(s):
                raise RuntimeError("no narration page reached")
            cls = s.get("mcCon.mcSound0")["class"]
            if not os.path.exists(pcm):
                subprocess.check_call(["opusdec", "--quiet", "--rate", "48000", "--float",
                                       "--force-stereo", narration_stream(bundle, cls), pcm])
            s.send("tap btnPlay")
            s.wait(1000)
            s.send("wait %d" % ((seconds + 2) * 1000))  # the driver reads nothing meanwhile
            time.sleep(0.5)
            fig = cpu_over(s.proc.pid, seconds)
            if not s.get("mcCon.mcSound0").get("playing"):
                raise RuntimeError("the narration ended before the measurement did")
            return fig
        finally:
            s.close()

    def reference():
        return with_reference("pcm_player", work, lambda p: cpu_over(p.pid, seconds), [pcm],
                              env=env, settle_s=1.5)

    app()  # warms the caches, and decodes the reference's PCM
    figures = {"zelvaro": [], "reference": []}
    for i in range(runs):
        for name in (["zelvaro", "reference"] if i % 2 == 0 else ["reference", "zelvaro"]):
            figures[name].append(app() if name == "zelvaro" else reference())
    z, r = figures["zelvaro"], figures["reference"]
    cz, cr = statistics.median(f[0] for f in z), statistics.median(f[0] for f in r)
    # Each run beside the reference's run next to it: the machine's load drifts between pairs.
    pairs = statistics.median(a[0] / b[0] for a, b in zip(z, r))
    print("narration: CPU while narrating, medians of %d runs of %d s taking turns: zelvaro "
          "%.3f %% of a core, the PCM player %.3f %%, ratio %.2f (median of pair ratios %.2f); "
          "wake-ups per second: zelvaro's main thread %.1f, its decode thread %.1f, the "
          "player's main thread %.1f; load average %.1f (1 min), %.1f (5 min)"
          % (runs, seconds, 100 * cz, 100 * cr, cz / cr, pairs,
             statistics.median(f[1] for f in z), statistics.median(f[2] or 0 for f in z),
             statistics.median(f[1] for f in r), *os.getloadavg()[:2]))

    def split(runs):
        names = sorted({n for f in runs for n in f[3]})
        return ", ".join("%s %.3f %%" % (n, 100 * statistics.median(f[3].get(n, 0) for f in runs))
                         for n in names)
    print("narration: by thread, medians: zelvaro %s; the PCM player %s" % (split(z), split(r)))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x1600x24 -br -nolisten tcp",
                                sys.executable] + sys.argv)
    exe, bundle = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    measures = {"startup": startup, "idle": idle, "pageturn": pageturn, "latency": latency,
                "memory": memory, "sync": sync, "narration": narration}
    for name in sys.argv[3:] or list(measures):
        with tempfile.TemporaryDirectory(prefix="zelvaro-bench-") as work:
            measures[name](exe, bundle, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
