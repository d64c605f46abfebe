"""What the X server itself shows, and when: the DAMAGE extension on the root window reports
every rectangle any client draws on the screen, and XTEST sends pointer and key events through
the server as a real device would. Times are time.perf_counter() (CLOCK_MONOTONIC), taken as
each report is read, so they compare with the start of a process or an input sent from here.

Only the system's libX11, libXtst and libXdamage are used, through ctypes."""

import ctypes
import ctypes.util
import select
import time


def _lib(name, soname):
    return ctypes.CDLL(ctypes.util.find_library(name) or soname)


class _XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("area", _XRectangle),
                ("geometry", _XRectangle)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", _DamageNotify), ("pad", ctypes.c_long * 24)]


XK = {"Return": 0xFF0D, "BackSpace": 0xFF08, "Escape": 0xFF1B, "Right": 0xFF53,
      "Left": 0xFF51, "Next": 0xFF56, "Prior": 0xFF55}


class Damage:
    """(time, x, y, width, height) of one rectangle drawn on the screen."""

    __slots__ = ("t", "x", "y", "w", "h")

    def __init__(self, t, x, y, w, h):
        self.t, self.x, self.y, self.w, self.h = t, x, y, w, h

    def __repr__(self):
        return "Damage(%.3f, %d,%d %dx%d)" % (self.t, self.x, self.y, self.w, self.h)


class Screen:
    """One connection to the X server that sends input and watches the whole screen's damage."""

    def __init__(self):
        try:
            x11 = _lib("X11", "libX11.so.6")
            xtst = _lib("Xtst", "libXtst.so.6")
            xdmg = _lib("Xdamage", "libXdamage.so.1")
        except OSError as e:
            raise OSError("X libraries: %s" % e)
        vp, ul, ci = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
        x11.XOpenDisplay.restype = vp
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in ("XFlush", "XPending", "XConnectionNumber", "XCloseDisplay"):
            getattr(x11, f).argtypes = [vp]
        x11.XSync.argtypes = [vp, ci]
        x11.XDefaultRootWindow.restype = ul
        x11.XDefaultRootWindow.argtypes = [vp]
        x11.XNextEvent.argtypes = [vp, ctypes.POINTER(_XEvent)]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [vp, ul]
        xtst.XTestFakeMotionEvent.argtypes = [vp, ci, ci, ci, ul]
        xtst.XTestFakeButtonEvent.argtypes = [vp, ctypes.c_uint, ci, ul]
        xtst.XTestFakeKeyEvent.argtypes = [vp, ctypes.c_uint, ci, ul]
        xdmg.XDamageQueryExtension.argtypes = [vp, ctypes.POINTER(ci), ctypes.POINTER(ci)]
        xdmg.XDamageCreate.restype = ul
        xdmg.XDamageCreate.argtypes = [vp, ul, ci]
        xdmg.XDamageDestroy.argtypes = [vp, ul]
        self.x11, self.xtst, self.xdmg = x11, xtst, xdmg
        self.dpy = x11.XOpenDisplay(None)
        if not self.dpy:
            raise OSError("no X display")
        event_base, error_base = ci(), ci()
        if not xdmg.XDamageQueryExtension(self.dpy, ctypes.byref(event_base),
                                          ctypes.byref(error_base)):
            x11.XCloseDisplay(self.dpy)
            raise OSError("the X server has no DAMAGE extension")
        self.notify = event_base.value  # XDamageNotify is the extension's first event
        root = x11.XDefaultRootWindow(self.dpy)
        # Raw rectangles: one report per drawing request, none merged or held back.
        self.damage = xdmg.XDamageCreate(self.dpy, root, 0)
        self.fd = x11.XConnectionNumber(self.dpy)
        x11.XSync(self.dpy, 0)
        self._event = _XEvent()

    def close(self):
        if self.dpy:
            self.xdmg.XDamageDestroy(self.dpy, self.damage)
            self.x11.XCloseDisplay(self.dpy)
            self.dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # Input. Each returns the time taken just before it was sent: on a busy machine the sender
    # may lose the processor as its write wakes the server, and a time taken after the flush
    # then falls after the other side already answered.
    def move(self, x, y):
        t = time.perf_counter()
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, int(x), int(y), 0)
        self.x11.XFlush(self.dpy)
        return t

    def button(self, down):
        t = time.perf_counter()
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)
        return t

    def key(self, keysym, down):
        code = self.x11.XKeysymToKeycode(self.dpy, keysym)
        if not code:
            raise ValueError("no key for keysym 0x%x" % keysym)
        t = time.perf_counter()
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)
        return t

    # Damage.
    def _read(self, out):
        while self.x11.XPending(self.dpy):
            self.x11.XNextEvent(self.dpy, ctypes.byref(self._event))
            t = time.perf_counter()
            if self._event.type == self.notify:
                a = self._event.damage.area
                out.append(Damage(t, a.x, a.y, a.width, a.height))

    def damage_until_quiet(self, quiet_s=0.15, timeout_s=5.0):
        """Every rectangle drawn from now until none has been for `quiet_s` (or the timeout)."""
        out = []
        end = time.perf_counter() + timeout_s
        last = time.perf_counter()
        while True:
            self._read(out)
            if out:
                last = max(last, out[-1].t)
            now = time.perf_counter()
            wait = min(last + quiet_s, end) - now
            if wait <= 0:
                return out
            select.select([self.fd], [], [], wait)

    def settle(self, quiet_s=0.15, timeout_s=5.0):
        """Waits until the screen has been still for `quiet_s`, forgetting what was drawn."""
        self.damage_until_quiet(quiet_s, timeout_s)

    def timed(self, act, quiet_s=0.15, timeout_s=5.0):
        """Runs `act()`, which sends an input and returns when it was sent, and returns (sent,
        damage until the screen is still again)."""
        sent = act()
        return sent, self.damage_until_quiet(quiet_s, timeout_s)

    def click_timed(self, x, y, quiet_s=0.15):
        """A click whose press is drawn (and the screen still again) before the release is sent;
        returns the release's time and what it drew."""
        self.move(x, y)
        self.button(True)
        self.settle(quiet_s)
        return self.timed(lambda: self.button(False), quiet_s)

    def click(self, x, y):
        """An untimed click, the screen still again after it."""
        self.move(x, y)
        self.button(True)
        self.button(False)
        self.settle()

    def key_timed(self, keysym, quiet_s=0.15):
        """A key, timed from its press (keys act when pressed)."""
        sent, drawn = self.timed(lambda: self.key(keysym, True), quiet_s)
        self.key(keysym, False)
        return sent, drawn


def first_frame(drawn, gap_s=0.002):
    """The rectangles of the first frame drawn: those put one after another until a pause of
    `gap_s`. A window puts a frame's rectangles in one go (SDL sends them all, then waits for
    the server), which the server draws within microseconds of each other; what follows a
    pause is a later frame (a button that changes once a narration starts, say)."""
    out = []
    for d in drawn:
        if out and d.t - out[-1].t > gap_s:
            break
        out.append(d)
    return out


def completed_ms(sent, drawn, gap_s=0.002):
    """From `sent` to the last rectangle of the first frame drawn after it, in ms; None when
    nothing was drawn."""
    frame = first_frame(drawn, gap_s)
    return (frame[-1].t - sent) * 1000 if frame else None


def area(drawn):
    return sum(d.w * d.h for d in drawn)
