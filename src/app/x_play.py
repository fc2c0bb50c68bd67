#!/usr/bin/env python3
# A real X display of a test's own, as a player's desktop has one: an Xvfb
# server with the openbox window manager, the windows a program opens there,
# their pictures read back from the server, and a player's pointer and keys
# sent through the XTest extension. Xlib and XTest are reached through ctypes,
# so nothing of it is built. Every wait is on a state (a window, a picture, a
# file) with a generous bound, and ends in a Failure that says what was awaited.
import ctypes
import os
import select
import shutil
import struct
import subprocess
import time
import zlib

import png_near

from ctypes import POINTER, byref, c_char_p, c_int, c_long, c_uint, c_ulong, c_void_p


class Failure(Exception):
    pass


def wait_for(what, probe, limit=120.0, step=0.1):
    """The first true result of probe(), polled until `limit` seconds have passed."""
    end = time.monotonic() + limit
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure("%s: not seen within %d s" % (what, limit))
        time.sleep(step)


class _XImage(ctypes.Structure):
    _fields_ = [("width", c_int), ("height", c_int), ("xoffset", c_int), ("format", c_int),
                ("data", c_void_p), ("byte_order", c_int), ("bitmap_unit", c_int),
                ("bitmap_bit_order", c_int), ("bitmap_pad", c_int), ("depth", c_int),
                ("bytes_per_line", c_int), ("bits_per_pixel", c_int), ("red_mask", c_ulong),
                ("green_mask", c_ulong), ("blue_mask", c_ulong)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int), ("border_width", c_int),
                ("depth", c_int), ("visual", c_void_p), ("root", c_ulong), ("c_class", c_int),
                ("bit_gravity", c_int), ("win_gravity", c_int), ("backing_store", c_int),
                ("backing_planes", c_ulong), ("backing_pixel", c_ulong), ("save_under", c_int),
                ("colormap", c_ulong), ("map_installed", c_int), ("map_state", c_int),
                ("all_event_masks", c_long), ("your_event_mask", c_long),
                ("do_not_propagate_mask", c_long), ("override_redirect", c_int), ("screen", c_void_p)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("message_type", c_ulong), ("format", c_int), ("data", c_long * 5),
                ("pad", c_long * 12)]  # an XEvent is 24 longs


_ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)
_IS_VIEWABLE = 2
_ZPIXMAP = 2
_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_MASKS = (1 << 19) | (1 << 20)


class Picture:
    """A window's pixels as read back from the server: rows top first, (r, g, b) at (x, y)."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def at(self, x, y):
        row = self.rows[y]
        return row[x * 3], row[x * 3 + 1], row[x * 3 + 2]

    def near(self, x, y, rgb, tolerance=6):
        return all(abs(a - b) <= tolerance for a, b in zip(self.at(x, y), rgb))

    def count(self, left, top, right, bottom, test):
        """How many pixels of the rectangle pass test((r, g, b))."""
        n = 0
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                n += 1 if test(self.at(x, y)) else 0
        return n

    def differs(self, other, left, top, right, bottom, by=24):
        """How many pixels of the rectangle differ from `other`'s by more than `by` in a channel."""
        n = 0
        for y in range(max(top, 0), min(bottom, self.height)):
            a, b = self.rows[y], other.rows[y]
            for x in range(max(left, 0), min(right, self.width)):
                i = x * 3
                if abs(a[i] - b[i]) > by or abs(a[i + 1] - b[i + 1]) > by or abs(a[i + 2] - b[i + 2]) > by:
                    n += 1
        return n

    @staticmethod
    def load_png(path):
        """A picture from a PNG file of 8-bit RGB or RGBA."""
        width, height, step, rows = png_near.pixels(path)
        rgb = []
        for row in rows:
            line = bytearray(width * 3)
            for c in range(3):
                line[c::3] = row[c::step]
            rgb.append(line)
        return Picture(width, height, rgb)

    def _blurred_greys(self, margin=0, width=0, height=0):
        """The picture's greys (its channels' mean), each the mean of its 3x3 neighbourhood, as
        rows; with `margin` pixels of the top-left corner's grey about them, and more to the
        right and below where the picture is narrower than `width` or lower than `height`."""
        greys = [[(row[i] + row[i + 1] + row[i + 2]) // 3 for i in range(0, self.width * 3, 3)]
                 for row in self.rows]
        across = [[sum(row[max(x - 1, 0):x + 2]) / len(row[max(x - 1, 0):x + 2]) for x in range(self.width)]
                  for row in greys]
        rows = [[sum(c) / len(c) for c in zip(*across[max(y - 1, 0):y + 2])] for y in range(self.height)]
        pad = rows[0][0] if rows else 0
        right = margin + max(width - self.width, 0)
        blank = [pad] * (margin + self.width + right)
        return [blank] * margin + [[pad] * margin + r + [pad] * right for r in rows] + \
            [blank] * (margin + max(height - self.height, 0))

    def text_apart(self, other, cell=(10, 20), drift=6, by=64):
        """Whether this picture shows the text `other` (one of about its size) shows, told by
        the most pixels of any cell-sized rectangle that stay apart where it best lies over
        `other`. Both pictures are blurred by a pixel first, and each rectangle (on a grid of
        half a cell) is laid over `other` up to `drift` pixels across and one up or down; a
        pixel is apart when the greys differ by more than `by` there. A font that hints
        differently moves and sharpens strokes by part of a pixel, and its characters drift
        along a line as their widths round another way: little of it stays apart. Another
        character, or an empty square for one, leaves many such pixels in its cell. Returns
        the most that stayed apart in any rectangle and its (x, y)."""
        w, h, margin = self.width, self.height, drift + 1
        mine, theirs = self._blurred_greys(), other._blurred_greys(margin, w, h)
        cw, ch = min(cell[0], w), min(cell[1], h)
        places = sorted(((dx, dy) for dy in (-1, 0, 1) for dx in range(-drift, drift + 1)),
                        key=lambda d: abs(d[0]) + abs(d[1]))
        worst, last = (0, (0, 0)), (0, 0)
        for top in range(0, h - ch + 1, max(ch // 2, 1)):
            for left in range(0, w - cw + 1, max(cw // 2, 1)):
                best = None
                # Where the last rectangle lay first: a drift grows slowly along a line.
                for dx, dy in [last] + places:
                    apart = 0
                    for y in range(top, top + ch):
                        start = left + dx + margin
                        apart += sum(abs(p - q) > by for p, q in zip(mine[y][left:left + cw],
                                                                     theirs[y + dy + margin][start:start + cw]))
                    if best is None or apart < best[0]:
                        best = (apart, (dx, dy))
                    if apart == 0:
                        break
                last = best[1]
                if best[0] > worst[0]:
                    worst = (best[0], (left, top))
        return worst

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(row) for row in self.rows)

        def chunk(tag, body):
            return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2,
                                                                        0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


class XDisplay:
    """Xvfb on a free display number with openbox managing its windows; stop() ends both."""

    def __init__(self, home, width=1600, height=1000):
        for program in ("Xvfb", "openbox"):
            if not shutil.which(program):
                raise Failure("%s is not installed (tools/setup.sh installs it)" % program)
        self._home = home
        self._processes = []
        self._dpy = None
        try:
            self._start(width, height)
        except BaseException:
            # Nothing of a display that did not come up outlives the test.
            self.stop()
            raise

    def _start(self, width, height):
        home = self._home
        read_end, write_end = os.pipe()
        log = open(os.path.join(home, "xvfb.log"), "wb")
        self._processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=log, stderr=log, stdin=subprocess.DEVNULL))
        os.close(write_end)
        number = b""
        end = time.monotonic() + 60
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(end - time.monotonic(), 0))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                raise Failure("Xvfb did not start: %s" % open(os.path.join(home, "xvfb.log"), "rb").read()[-800:])
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()

        self._x11 = ctypes.CDLL("libX11.so.6")
        self._xtst = ctypes.CDLL("libXtst.so.6")
        x = self._x11
        x.XOpenDisplay.restype = c_void_p
        x.XOpenDisplay.argtypes = [c_char_p]
        x.XDefaultRootWindow.restype = c_ulong
        x.XDefaultRootWindow.argtypes = [c_void_p]
        x.XInternAtom.restype = c_ulong
        x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
        x.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong,
                                         POINTER(c_ulong), POINTER(c_int), POINTER(c_ulong), POINTER(c_ulong),
                                         POINTER(c_void_p)]
        x.XGetWindowAttributes.argtypes = [c_void_p, c_ulong, POINTER(_XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [c_void_p, c_ulong, c_ulong, c_int, c_int, POINTER(c_int),
                                            POINTER(c_int), POINTER(c_ulong)]
        x.XGetImage.restype = POINTER(_XImage)
        x.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong, c_int]
        x.XDestroyImage.argtypes = [POINTER(_XImage)]
        x.XFree.argtypes = [c_void_p]
        x.XSync.argtypes = [c_void_p, c_int]
        x.XFlush.argtypes = [c_void_p]
        x.XStringToKeysym.restype = c_ulong
        x.XStringToKeysym.argtypes = [c_char_p]
        x.XKeysymToKeycode.restype = c_uint
        x.XKeysymToKeycode.argtypes = [c_void_p, c_ulong]
        x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
        x.XQueryPointer.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_ulong), POINTER(c_int),
                                    POINTER(c_int), POINTER(c_int), POINTER(c_int), POINTER(c_uint)]
        x.XGetInputFocus.argtypes = [c_void_p, POINTER(c_ulong), POINTER(c_int)]
        x.XCreateSimpleWindow.restype = c_ulong
        x.XCreateSimpleWindow.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_uint, c_ulong,
                                          c_ulong]
        x.XDestroyWindow.argtypes = [c_void_p, c_ulong]
        x.XCloseDisplay.argtypes = [c_void_p]
        self._xtst.XTestFakeMotionEvent.argtypes = [c_void_p, c_int, c_int, c_int, c_ulong]
        self._xtst.XTestFakeButtonEvent.argtypes = [c_void_p, c_uint, c_int, c_ulong]
        self._xtst.XTestFakeKeyEvent.argtypes = [c_void_p, c_uint, c_int, c_ulong]
        # A window that goes between a listing and a look at it is no failure
        # of the test: Xlib's default handler would end the process.
        self._errors = 0

        def on_error(display, event):
            self._errors += 1
            return 0

        self._on_error = _ERROR_HANDLER(on_error)
        x.XSetErrorHandler(self._on_error)
        self._dpy = x.XOpenDisplay(self.name.encode())
        if not self._dpy:
            raise Failure("cannot open the display %s" % self.name)
        self._root = x.XDefaultRootWindow(self._dpy)

        env = dict(os.environ, DISPLAY=self.name, HOME=home)
        wm_log = open(os.path.join(home, "openbox.log"), "wb")
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=wm_log, stderr=wm_log,
                              stdin=subprocess.DEVNULL)
        self._processes.append(wm)

        def wm_up():
            if wm.poll() is not None:
                with open(os.path.join(home, "openbox.log"), "rb") as told:
                    raise Failure("openbox ended with %d before it managed %s: %s" % (
                        wm.returncode, self.name, told.read()[-800:].decode("utf-8", "replace").strip()))
            return self._property(self._root, "_NET_SUPPORTING_WM_CHECK", 33)
        wait_for("the window manager on " + self.name, wm_up, 60)

    def stop(self):
        if self._dpy:
            self._x11.XCloseDisplay(self._dpy)
            self._dpy = None
        for p in reversed(self._processes):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def end_server(self, at_once=None):
        """Ends the X server under the programs on it, as a session's end does: every client,
        the window manager among them, loses its connection. The harness's own is closed first;
        at_once(), when given, is called right before the server is told to end (what a logout
        does at the same time). Returns once the server and the window manager are gone."""
        if self._dpy:
            self._x11.XCloseDisplay(self._dpy)
            self._dpy = None
        if at_once:
            at_once()
        self._processes[0].terminate()
        self.stop()

    def _atom(self, name):
        return self._x11.XInternAtom(self._dpy, name.encode(), 0)

    def _property(self, window, name, kind):
        """A window property's items (32-bit ones as a list of ints, 8-bit ones as bytes), or None."""
        actual, fmt, count, after, data = c_ulong(), c_int(), c_ulong(), c_ulong(), c_void_p()
        status = self._x11.XGetWindowProperty(self._dpy, window, self._atom(name), 0, 1 << 16, 0, kind,
                                              byref(actual), byref(fmt), byref(count), byref(after),
                                              byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if fmt.value == 32:
                return list(ctypes.cast(data, POINTER(c_ulong))[:count.value])
            return ctypes.string_at(data, count.value)
        finally:
            self._x11.XFree(data)

    def place(self, window):
        """Where the window `window` (an id) lies on the screen now, (x, y, width, height), or None
        when it is not viewable (gone, or not mapped yet)."""
        attributes = _XWindowAttributes()
        if not self._x11.XGetWindowAttributes(self._dpy, window, byref(attributes)):
            return None
        if attributes.map_state != _IS_VIEWABLE:
            return None
        x, y, child = c_int(), c_int(), c_ulong()
        self._x11.XTranslateCoordinates(self._dpy, window, self._root, 0, 0, byref(x), byref(y), byref(child))
        return x.value, y.value, attributes.width, attributes.height

    def windows(self, pid):
        """The viewable top-level windows of the process `pid`: dicts of id, title, x, y (on the
        screen), width and height, in the order the window manager took them."""
        found = []
        for window in self._property(self._root, "_NET_CLIENT_LIST", 33) or []:
            if (self._property(window, "_NET_WM_PID", 6) or [None])[0] != pid:
                continue
            place = self.place(window)
            if not place:
                continue
            title = self._property(window, "_NET_WM_NAME", self._atom("UTF8_STRING")) or b""
            found.append({"id": window, "title": title.decode("utf-8", "replace"), "x": place[0], "y": place[1],
                          "width": place[2], "height": place[3]})
        return found

    def frame_extents(self, window):
        """The window manager's frame around the window, (left, right, top, bottom), or None
        before it has framed it."""
        extents = self._property(window["id"], "_NET_FRAME_EXTENTS", 6)
        return tuple(extents) if extents and len(extents) == 4 else None

    def transient_for(self, window):
        """The window that `window` stands for as a dialog (its WM_TRANSIENT_FOR), or None."""
        owner = self._property(window["id"], "WM_TRANSIENT_FOR", 33)
        return owner[0] if owner else None

    def active_window(self):
        return (self._property(self._root, "_NET_ACTIVE_WINDOW", 33) or [0])[0]

    def read(self, window):
        """The window's picture as the server holds it, or None when it is gone."""
        return self._image(window["id"], 0, 0, window["width"], window["height"])

    def read_screen(self, x, y, width, height):
        """The picture on the screen in the rectangle, whichever windows lie on top there."""
        return self._image(self._root, x, y, width, height)

    def _image(self, drawable, x, y, width, height):
        image = self._x11.XGetImage(self._dpy, drawable, x, y, width, height, c_ulong(-1).value, _ZPIXMAP)
        if not image:
            return None
        try:
            img = image.contents
            if img.bits_per_pixel != 32:
                raise Failure("a %d-bit picture: the display is not 24-bit" % img.bits_per_pixel)
            data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
            rows = []
            for y in range(img.height):
                line = data[y * img.bytes_per_line:y * img.bytes_per_line + img.width * 4]
                rgb = bytearray(img.width * 3)
                rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
                rows.append(rgb)
            return Picture(img.width, img.height, rows)
        finally:
            self._x11.XDestroyImage(image)

    def stacking(self):
        """The managed windows from the bottom of the stack to its top."""
        return self._property(self._root, "_NET_CLIENT_LIST_STACKING", 33) or []

    def window_manager_caught_up(self):
        """Returns once the window manager has handled every event it was sent before the call
        (the input given so far among them): it answers a request for a new window's frame
        extents in its turn, after them."""
        probe = self._x11.XCreateSimpleWindow(self._dpy, self._root, 0, 0, 1, 1, 0, 0, 0)
        try:
            self._client_message(probe, "_NET_REQUEST_FRAME_EXTENTS", [])
            wait_for("the window manager's answer to a request sent after the input",
                     lambda: self.frame_extents({"id": probe}), 30)
        finally:
            self._x11.XDestroyWindow(self._dpy, probe)
            self._x11.XFlush(self._dpy)

    def _client_message(self, window, name, values):
        event = _XClientMessageEvent()
        event.type = _CLIENT_MESSAGE
        event.window = window
        event.message_type = self._atom(name)
        event.format = 32
        for i, v in enumerate(values):
            event.data[i] = v
        self._x11.XSendEvent(self._dpy, self._root, 0, _SUBSTRUCTURE_MASKS, byref(event))
        self._x11.XFlush(self._dpy)

    def focus(self):
        """The window that has the keyboard's focus."""
        window, revert = c_ulong(), c_int()
        self._x11.XGetInputFocus(self._dpy, byref(window), byref(revert))
        return window.value

    def under_pointer(self):
        """The windows under the pointer, from the root's child down to the deepest one."""
        chain, window = [], self._root
        while True:
            root, child = c_ulong(), c_ulong()
            xy = [c_int() for _ in range(4)]
            mask = c_uint()
            if not self._x11.XQueryPointer(self._dpy, window, byref(root), byref(child), *[byref(v) for v in xy],
                                           byref(mask)) or not child.value:
                return chain
            chain.append(child.value)
            window = child.value

    def activate(self, window):
        """Asks the window manager to raise and focus the window."""
        self._client_message(window["id"], "_NET_ACTIVE_WINDOW", [2, 0, 0])

    def placed(self, window, seen):
        """Whether the window manager has placed and focused the window: it is viewable, framed,
        the active window with the keyboard's focus, and its place has kept still over three
        reads. One read a call; `seen` (a dict, empty at first) keeps what the reads saw, and the
        window's place is brought up to date. A framed window without the focus is asked for,
        once a second: a new window may come up behind the focused one."""
        place = self.place(window["id"])
        if not place or not self.frame_extents(window):
            seen.clear()
            return False
        window["x"], window["y"], window["width"], window["height"] = place
        if self.active_window() != window["id"] or self.focus() != window["id"]:
            now = time.monotonic()
            if now - seen.get("asked", -1.0e9) >= 1:
                self.activate(window)
                seen["asked"] = now
            seen.pop("place", None)
            return False
        if seen.get("place") != place:
            seen["place"], seen["reads"] = place, 1
            return False
        seen["reads"] += 1
        return seen["reads"] >= 3

    def close(self, window):
        """The window manager's close, as its title bar's button gives it."""
        self._client_message(window["id"], "_NET_CLOSE_WINDOW", [0, 2])

    def _point(self, window, x, y):
        """Moves the pointer to (x, y) of the window where it lies now: true once the pointer is
        over the window itself (no other window covers the point)."""
        place = self.place(window["id"])
        if not place:
            return False
        window["x"], window["y"] = place[0], place[1]
        self._xtst.XTestFakeMotionEvent(self._dpy, -1, place[0] + x, place[1] + y, 0)
        self._x11.XSync(self._dpy, 0)
        chain = self.under_pointer()
        return bool(chain) and chain[-1] == window["id"]

    def click(self, window, x, y, button=1):
        """A press and release at (x, y) of the window, once the pointer moved there is over the
        window itself."""
        try:
            wait_for("the pointer over window %#x at (%d, %d)" % (window["id"], x, y),
                     lambda: self._point(window, x, y), 30)
        except Failure as failure:
            raise Failure("%s (it is over %s)" % (failure, ", ".join("%#x" % w for w in self.under_pointer())))
        xtst = self._xtst
        xtst.XTestFakeButtonEvent(self._dpy, button, 1, 0)
        self._x11.XSync(self._dpy, 0)
        xtst.XTestFakeButtonEvent(self._dpy, button, 0, 0)
        self._x11.XSync(self._dpy, 0)

    def key(self, name, window=None):
        """A press and release of the key named by its keysym ("Return", "Escape") to the focused
        window; with `window`, once that window has the focus."""
        code = self._x11.XKeysymToKeycode(self._dpy, self._x11.XStringToKeysym(name.encode()))
        if not code:
            raise Failure("no key " + name)
        if window:
            wait_for("the keyboard's focus on window %#x" % window["id"], lambda: self.focus() == window["id"], 30)
        self._xtst.XTestFakeKeyEvent(self._dpy, code, 1, 0)
        self._x11.XSync(self._dpy, 0)
        self._xtst.XTestFakeKeyEvent(self._dpy, code, 0, 0)
        self._x11.XSync(self._dpy, 0)
