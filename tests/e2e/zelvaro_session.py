"""Drives the real zelvaro in a window through its script driver on standard input, and reads
what it drew (PNG shots) and what it played (SDL's disk audio file, 48 kHz stereo float)."""

import array
import ctypes
import ctypes.util
import json
import os
import struct
import subprocess
import zlib

RATE = 48000
FRAME_BYTES = 8  # two float channels


class DriverError(RuntimeError):
    pass


class Session:
    """One zelvaro process; each command is sent and, where the driver answers, read back."""

    def __init__(self, exe, bundle, work, extra_env=None, verbose=True, data_dir="data"):
        """data_dir under work, or None for the platform's per-user data folder."""
        self.audio_file = os.path.join(work, "heard.raw")
        self.stderr_path = os.path.join(work, "stderr.txt")
        env = dict(os.environ)
        env.update({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.audio_file})
        env.update(extra_env or {})
        args = [exe, "--bundle", bundle, "--script", "-"]
        if data_dir is not None:
            args[3:3] = ["--data-dir", os.path.join(work, data_dir)]
        if verbose:
            args.append("--verbose")
        self._stderr = open(self.stderr_path, "w")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self._stderr, env=env, text=True, bufsize=1)

    def send(self, line):
        if self.proc.poll() is not None:
            raise DriverError("zelvaro ended early (status %s): %s"
                              % (self.proc.returncode, self.stderr_text()))
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def ask(self, line):
        """A command that prints one line of JSON; it is read once the command has run."""
        self.send(line)
        out = self.proc.stdout.readline()
        if not out:
            raise DriverError("no answer to %r: %s" % (line, self.stderr_text()))
        return json.loads(out)

    def wait(self, ms):
        # A wait prints nothing: a cheap question after it returns once the wait is over.
        self.send("wait %d" % ms)
        return self.ask("get mcCon")

    def get(self, path):
        return self.ask("get " + path)

    def dump(self):
        return self.ask("dump")

    def heard_bytes(self):
        try:
            return os.path.getsize(self.audio_file)
        except OSError:
            return 0

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.close()
            except OSError:
                pass
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._stderr.close()
        return self.proc.returncode

    def stderr_text(self):
        if not self._stderr.closed:
            self._stderr.flush()
        with open(self.stderr_path) as f:
            return f.read()[-4000:]


def audible_streams(s):
    return [st for st in s.dump()["sound"]["streams"] if st.get("audible")]


def visible(node):
    return bool(node) and node.get("visible", False)


def text_boxes(node, x=0.0, y=0.0):
    """(text, stage box) of the visible, non-empty texts under node, placed by offsets."""
    if not node or not node.get("visible", True):
        return []
    x, y = x + node["x"], y + node["y"]
    out = []
    if node["kind"] == "text" and node.get("text", "").strip():
        box = (x, y, node["width"], node["height"])
        if box[2] * box[3] > 2000 and 0 <= y and y + box[3] <= 1224 and 0 <= x < 750:
            out.append((node["text"], box))
    for c in node.get("children", []):
        out += text_boxes(c, x, y)
    return out


def wait_for_play(s, limit_ms=20000):
    """True once btnPlay shows with nothing audible; False for a narration that shows Play and
    speaks on, or never shows it."""
    waited, speaking_with_play = 0, 0
    while waited < limit_ms:
        shown, speaking = visible(s.get("btnPlay")), bool(audible_streams(s))
        if shown and not speaking:
            print("     narration waits for Play on page %s" % s.get("txtPage").get("text"))
            return True
        speaking_with_play = speaking_with_play + 250 if shown else 0
        if speaking_with_play > 2000 or not speaking:
            return False
        s.wait(250)
        waited += 250
    return False


def open_waiting_narration(s, pages=20):
    """Turns pages from the one on show until a narration waits for Play after its lead-in. A
    list narration shows Play while it goes on speaking, a page without narration stays silent:
    both are passed. Returns (found, page text)."""
    page_text = "?"
    for _ in range(pages):
        page = s.get("txtPage")
        page_text = page.get("text") if page else "?"
        if audible_streams(s) and wait_for_play(s):
            return True, page_text
        if not visible(s.get("btnNext")):
            break
        s.send("tap btnNext")
        s.wait(400)
    return False, page_text


def type_page(s, number):
    """Opens the page dialog and types `number` into its field, emptied first (it keeps what was
    typed last), by the driver."""
    s.send("tap btnPage")
    s.send("type mcPageDialog.txtPage 0")
    for _ in range(4):
        s.send("key backspace")
    s.send("type mcPageDialog.txtPage %d" % number)


def read_audio(path, start_byte=0, end_byte=None):
    """Left channel of the disk driver's recording between two byte offsets."""
    with open(path, "rb") as f:
        f.seek(start_byte - start_byte % FRAME_BYTES)
        data = f.read(None if end_byte is None else max(0, end_byte - start_byte))
    data = data[: len(data) - len(data) % FRAME_BYTES]
    samples = array.array("f")
    samples.frombytes(data)
    return samples[0::2]


def rms(samples):
    if not samples:
        return 0.0
    return (sum(s * s for s in samples) / len(samples)) ** 0.5


def first_loud(samples, threshold=1e-3):
    for i, s in enumerate(samples):
        if abs(s) > threshold:
            return i
    return None


def read_png(path):
    """(width, height, rows of (r, g, b, a) tuples) of an 8-bit RGBA or RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos: pos + 4])
        kind = data[pos + 4: pos + 8]
        body = data[pos + 8: pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError("unsupported PNG layout in " + path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype, line = raw[i], bytearray(raw[i + 1: i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(bytes(line))
        prev = line
    pixels = [[tuple(r[x * bpp: x * bpp + 3]) for x in range(width)] for r in rows]
    return width, height, pixels


def ink(pixels, box, background=None):
    """Pixels within box (x, y, w, h) that stand out from the background (the most common
    colour of the box unless given), and the rows they fall on."""
    x0, y0, w, h = (int(round(v)) for v in box)
    region = [row[max(0, x0): x0 + w] for row in pixels[max(0, y0): y0 + h]]
    if background is None:
        counts = {}
        for row in region:
            for p in row:
                counts[p] = counts.get(p, 0) + 1
        background = max(counts, key=counts.get) if counts else (0, 0, 0)
    marked, rows = 0, 0
    for row in region:
        n = sum(1 for p in row if sum(abs(a - b) for a, b in zip(p, background)) > 96)
        marked += n
        rows += n > 0
    return marked, rows, background


def grab_screen():
    """The X screen as rows of (r, g, b), through Xlib; None where Xlib cannot be loaded."""
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    try:
        x11 = ctypes.CDLL(name)
    except OSError:
        return None

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        return None
    screen = x11.XDefaultScreen(dpy)
    w, h = x11.XDisplayWidth(dpy, screen), x11.XDisplayHeight(dpy, screen)
    img = x11.XGetImage(dpy, x11.XDefaultRootWindow(dpy), 0, 0, w, h, 0xFFFFFFFF, 2)
    if not img or img.contents.bits_per_pixel != 32:
        x11.XCloseDisplay(dpy)
        return None
    im = img.contents
    raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
    rows = []
    for y in range(im.height):
        line = raw[y * im.bytes_per_line: y * im.bytes_per_line + 4 * im.width]
        rows.append([(line[4 * x + 2], line[4 * x + 1], line[4 * x]) for x in range(im.width)])
    x11.XCloseDisplay(dpy)
    return rows


def bounding_box(rows, background=(0, 0, 0)):
    """(x, y, w, h) of everything that is not the background."""
    left, right, top, bottom = None, None, None, None
    for y, row in enumerate(rows):
        xs = [x for x, p in enumerate(row) if p != background]
        if not xs:
            continue
        top = y if top is None else top
        bottom = y
        left = xs[0] if left is None else min(left, xs[0])
        right = xs[-1] if right is None else max(right, xs[-1])
    if top is None:
        return None
    return left, top, right - left + 1, bottom - top + 1


class XClicker:
    """Real pointer clicks through the XTEST extension, so input goes through SDL's own path."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(None)
        if not self.dpy:
            raise OSError("no display")

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, int(x), int(y), 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)


def screen_point(node, window_box, stage=(750, 1334)):
    """The centre of a node placed on the root, on the X screen, through the window's box."""
    bx, by, bw, bh = window_box
    return (bx + (node["x"] + node["width"] / 2) * bw / stage[0],
            by + (node["y"] + node["height"] / 2) * bh / stage[1])
