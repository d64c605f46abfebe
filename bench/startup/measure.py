"""Whole-process measurements of the window build, each against a baseline taken in the same run:

  startup   process start to first presented frame, zelvaro vs an empty SDL window
  latency   tap on Play to the first rendered sample (real X clicks and script taps)
  idle      CPU while a page stands still, with the audio device open and after it closed
  memory    peak resident memory after visiting every page of the book
  sync      where a long narration's sound ends against its end frame (ZELVARO_SYNC_MINUTES,
            default 10, of real time)

Usage: python3 bench/startup/measure.py EXE BUNDLE [startup|latency|idle|memory ...]
Runs itself under xvfb-run when there is no display. Prints one line per figure."""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no caches left in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from zelvaro_session import (Session, XClicker, bounding_box, grab_screen, visible,  # noqa: E402
                             open_waiting_narration, screen_point)

FIRST_FRAME = "window: first frame presented"


def build_baseline(work):
    exe = os.path.join(work, "empty_window")
    flags = subprocess.check_output(["sdl2-config", "--cflags", "--libs"], text=True).split()
    subprocess.check_call(["c++", "-O2", os.path.join(HERE, "empty_window.cpp"), "-o", exe] + flags)
    return exe


def time_to_first_frame(args, env=None):
    t0 = time.perf_counter()
    p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, env=env)
    for line in p.stderr:
        if FIRST_FRAME in line:
            ms = (time.perf_counter() - t0) * 1000
            break
    else:
        raise RuntimeError("no first frame from " + args[0])
    p.stdin.close()
    p.stderr.close()
    p.wait()
    return ms


def startup(exe, bundle, work, runs=7):
    base = build_baseline(work)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    app = [exe, "--bundle", bundle, "--data-dir", os.path.join(work, "data"), "--verbose",
           "--script", "-"]
    time_to_first_frame([base])  # warm the caches for both
    time_to_first_frame(app, env)
    b, a = [], []
    for _ in range(runs):
        b.append(time_to_first_frame([base]))
        a.append(time_to_first_frame(app, env))
    mb, ma = statistics.median(b), statistics.median(a)
    print("startup: empty SDL window %.1f ms, zelvaro %.1f ms (medians of %d), ratio %.2f"
          % (mb, ma, runs, ma / mb))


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


def latency(exe, bundle, work, rounds=8):
    s = Session(exe, bundle, work)
    try:
        if not open_narration_page(s):
            print("latency: no narration page reached")
            return
        play, pause = s.get("btnPlay"), s.get("btnPause")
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
                print("latency (%s taps, device open): first sample rendered median %.1f ms, "
                      "max %.1f ms; heard within median %.1f ms, max %.1f ms (%d taps)"
                      % ("real X" if kind == "input" else "script", statistics.median(r), max(r),
                         statistics.median(h), max(h), len(vals)))
        if reopen:
            print("latency (device closed after silence): rendered %.1f ms, heard within %.1f ms"
                  % (reopen[0][1], reopen[0][2]))
    finally:
        s.close()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle(exe, bundle, work):
    s = Session(exe, bundle, work)
    try:
        if not open_narration_page(s):
            print("idle: no narration page reached")
            return
        s.wait(1000)
        figures = []
        for label, pre in (("audio device open", 0), ("audio device closed", 11000)):
            if pre:
                s.wait(pre)
            c0, t0 = cpu_seconds(s.proc.pid), time.perf_counter()
            s.wait(10000)
            c1, t1 = cpu_seconds(s.proc.pid), time.perf_counter()
            figures.append("%s %.2f%%" % (label, 100 * (c1 - c0) / (t1 - t0)))
        print("idle: CPU of one core while the page waits for Play: " + ", ".join(figures))
    finally:
        s.close()


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def memory(exe, bundle, work):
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
        print("memory: peak resident %.1f MiB after %d pages (last page %s; %.1f MiB on the "
              "first page)" % (peak_kib(s.proc.pid) / 1024, pages, text, start_kib / 1024))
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


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x1600x24 -br -nolisten tcp",
                                sys.executable] + sys.argv)
    exe, bundle = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    which = sys.argv[3:] or ["startup", "latency", "idle", "memory", "sync"]
    for name in which:
        with tempfile.TemporaryDirectory(prefix="zelvaro-bench-") as work:
            {"startup": startup, "latency": latency, "idle": idle, "memory": memory,
             "sync": sync}[name](exe, bundle, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
