#!/usr/bin/env python3
"""Starts of the game and of a peer game, interleaved, on one Xvfb of their own:
the time from exec to the first frame on the screen, for each start, then the
medians side by side.

    bench/start_race.py [build folder] [--starts N] [--load N] [--no-peer]
                        [--peer COMMAND] [--before PROGRAM] [--sound] [--snap FOLDER]

The peer is chromium-bsu (Debian's package `chromium-bsu`, installed for
measuring only). Both are started the same way: from a fresh folder, with
SDL_AUDIODRIVER=dummy (--sound: the machine's own sound, as a player starts
them), on the same X server. A window is found by the process
id it sets on it (_NET_WM_PID); its first frame is the first read-back of its
area on the screen in which most pixels of nine rows spread over it are drawn
(a new window is black). --load N keeps N busy processes running beside the starts, as on a
machine shared with other work; --before races another build of the game
(kept from before a change) in the same rounds; --snap writes each first frame
seen as a PNG.
"""

import argparse
import ctypes
import multiprocessing
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

PEER = "/usr/games/chromium-bsu"
TIMEOUT_S = 20


def start_xvfb():
    """An X server of our own, 1280 x 1024 at 24 bits, and its display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp", "-noreset", "-br"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Screen:
    """The X server seen through libX11: windows by process id, and their pixels
    as the screen shows them."""

    def __init__(self, display):
        x = self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        vp, ul, ci, cu = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
        x.XOpenDisplay.restype = vp
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ul
        x.XDefaultRootWindow.argtypes = [vp]
        x.XInternAtom.restype = ul
        x.XInternAtom.argtypes = [vp, ctypes.c_char_p, ci]
        x.XQueryTree.argtypes = [vp, ul, ctypes.POINTER(ul), ctypes.POINTER(ul),
                                 ctypes.POINTER(ctypes.POINTER(ul)), ctypes.POINTER(cu)]
        x.XGetWindowProperty.argtypes = [vp, ul, ul, ctypes.c_long, ctypes.c_long, ci, ul,
                                         ctypes.POINTER(ul), ctypes.POINTER(ci),
                                         ctypes.POINTER(ul), ctypes.POINTER(ul),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XGetWindowAttributes.argtypes = [vp, ul, ctypes.POINTER(XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [vp, ul, ul, ci, ci, ctypes.POINTER(ci),
                                            ctypes.POINTER(ci), ctypes.POINTER(ul)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [vp, ul, ci, ci, cu, cu, ul, ci]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XFree.argtypes = [vp]
        x.XSync.argtypes = [vp, ci]
        x.XSetErrorHandler.argtypes = [vp]
        # A window may go away between two requests: such errors are no reason to stop.
        self.handler = ctypes.CFUNCTYPE(ci, vp, vp)(lambda d, e: 0)
        x.XSetErrorHandler(ctypes.cast(self.handler, vp))
        self.display = x.XOpenDisplay(display.encode())
        if not self.display:
            raise SystemExit("cannot open " + display)
        self.root = x.XDefaultRootWindow(self.display)
        self.pid_atom = x.XInternAtom(self.display, b"_NET_WM_PID", 0)

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return found

    def _pid_of(self, window):
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        items, after = ctypes.c_ulong(), ctypes.c_ulong()
        value = ctypes.c_void_p()
        if self.x11.XGetWindowProperty(self.display, window, self.pid_atom, 0, 1, 0, 6,
                                       ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(items),
                                       ctypes.byref(after), ctypes.byref(value)) != 0:
            return None
        pid = None
        if value.value and items.value == 1 and fmt.value == 32:
            pid = ctypes.cast(value, ctypes.POINTER(ctypes.c_ulong))[0]
        if value.value:
            self.x11.XFree(value)
        return pid

    def window_of(self, pid):
        """(x, y, width, height) on the screen of the mapped window that the process
        marked as its own, or None."""
        pending = self._children(self.root)
        while pending:
            window = pending.pop()
            if self._pid_of(window) == pid:
                attributes = XWindowAttributes()
                if not self.x11.XGetWindowAttributes(self.display, window,
                                                     ctypes.byref(attributes)):
                    continue
                if attributes.map_state != 2:  # IsViewable
                    continue
                x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
                self.x11.XTranslateCoordinates(self.display, window, self.root, 0, 0,
                                               ctypes.byref(x), ctypes.byref(y),
                                               ctypes.byref(child))
                return (x.value, y.value, attributes.width, attributes.height)
            pending.extend(self._children(window))
        return None

    def grab(self, area):
        """The area's pixels as 32-bit words in rows, or None."""
        x, y, w, h = area
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            return None
        picture = image.contents
        if picture.bits_per_pixel != 32:
            self.x11.XDestroyImage(image)
            raise SystemExit("the X server's screen needs 24 bits per pixel")
        data = ctypes.string_at(picture.data, picture.bytes_per_line * h)
        pitch = picture.bytes_per_line
        self.x11.XDestroyImage(image)
        return data, pitch, w, h


def drawn_share(grab, step=8):
    """The share of sampled pixels, every step-th one across and down, that are not black."""
    data, pitch, w, h = grab
    drawn = total = 0
    for row in range(0, h, step):
        line = data[row * pitch:row * pitch + w * 4]
        for col in range(0, w * 4, step * 4):
            total += 1
            if line[col] or line[col + 1] or line[col + 2]:
                drawn += 1
    return drawn / total if total else 0.0


def write_png(path, grab):
    data, pitch, w, h = grab
    rows = b"".join(b"\0" + bytes(
        sum(([data[r * pitch + c * 4 + 2], data[r * pitch + c * 4 + 1], data[r * pitch + c * 4]]
             for c in range(w)), [])) for r in range(h))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def drawn_rows_share(screen, area, rows=9):
    """The drawn share of a few rows spread over the area: small reads, so that
    watching the screen takes little of the X server from the starting program."""
    x, y, w, h = area
    drawn = total = 0.0
    for i in range(rows):
        grab = screen.grab((x, y + (2 * i + 1) * h // (2 * rows), w, 1))
        if not grab:
            return 0.0
        drawn += drawn_share(grab, step=4)
        total += 1
    return drawn / total


def wait_first_frame(child, started, screen, snap=None):
    """Seconds from the start to the first frame of the child's window on the
    screen, or None when none came in time."""
    area = None
    while time.monotonic() - started < TIMEOUT_S and child.poll() is None:
        area = area or screen.window_of(child.pid)
        if area and drawn_rows_share(screen, area) > 0.5:
            seen = time.monotonic() - started
            grab = screen.grab(area) if snap else None
            if grab:
                write_png(snap, grab)
            return seen
        time.sleep(0.002)
    return None


def first_frame(command, folder, env, screen, snap=None):
    """Seconds from exec to the first frame of a new process's window on the screen."""
    started = time.monotonic()
    child = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        return wait_first_frame(child, started, screen, snap)
    finally:
        child.terminate()
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


def spin(stop):
    while not stop.is_set():
        pass


def fresh_folder(run=None):
    folder = tempfile.mkdtemp(prefix="halvorne_race_")
    if run:
        shutil.copytree(os.path.join(run, "Data"), os.path.join(folder, "Data"))
        shutil.copytree(os.path.join(run, "Music"), os.path.join(folder, "Music"))
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--starts", type=int, default=21)
    parser.add_argument("--load", type=int, default=0)
    parser.add_argument("--no-peer", action="store_true")
    parser.add_argument("--peer", default=PEER)
    parser.add_argument("--before")
    parser.add_argument("--sound", action="store_true")
    parser.add_argument("--snap")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    game = os.path.join(build, "app", "halvorne")
    run = os.path.join(build, "run")
    if not os.path.isfile(os.path.join(run, "Data", "GraphicsMenu.dxg")):
        raise SystemExit("no run folder: run `make data` first")
    racers = [("game", [game], True)]
    if args.before:
        racers.append(("before", [os.path.abspath(args.before)], True))
    if not args.no_peer:
        if not shutil.which(args.peer.split()[0]):
            raise SystemExit(f"no peer at {args.peer}: apt-get install chromium-bsu, or --no-peer")
        racers.append(("peer", args.peer.split(), False))
    if args.snap:
        os.makedirs(args.snap, exist_ok=True)

    stop = multiprocessing.Event()
    burners = [multiprocessing.Process(target=spin, args=(stop,)) for _ in range(args.load)]
    for b in burners:
        b.start()
    server, display = start_xvfb()
    home = tempfile.mkdtemp(prefix="halvorne_race_home_")
    env = dict(os.environ, DISPLAY=display, HOME=home)
    if args.sound:
        env.pop("SDL_AUDIODRIVER", None)
    else:
        env["SDL_AUDIODRIVER"] = "dummy"
    times = {name: [] for name, _, _ in racers}
    misses = {name: 0 for name, _, _ in racers}
    try:
        screen = Screen(display)
        for i in range(args.starts):
            # Each round the other one goes first, so neither always finds the
            # caches as the other left them.
            order = racers if i % 2 == 0 else racers[::-1]
            for name, command, needs_data in order:
                folder = fresh_folder(run if needs_data else None)
                snap = os.path.join(args.snap, f"{name}-{i:02d}.png") if args.snap else None
                try:
                    seen = first_frame(command, folder, env, screen, snap)
                finally:
                    shutil.rmtree(folder, ignore_errors=True)
                if seen is None:
                    misses[name] += 1
                    print(f"{name} start {i + 1}: no first frame", flush=True)
                else:
                    times[name].append(seen * 1000)
                    print(f"{name} start {i + 1}: {seen * 1000:.0f} ms", flush=True)
    finally:
        server.terminate()
        server.wait()
        stop.set()
        for b in burners:
            b.join()
        shutil.rmtree(home, ignore_errors=True)

    load = os.getloadavg()[0]
    print(f"\nfirst frame after exec, {args.starts} starts each, interleaved, "
          f"{'the machine sound' if args.sound else 'dummy sound'}, "
          f"{args.load} busy processes beside them, load average {load:.1f}:")
    for name, _, _ in racers:
        t = sorted(times[name])
        if not t:
            print(f"  {name}: no first frame in any start")
            continue
        print(f"  {name}: median {statistics.median(t):.0f} ms, "
              f"range {t[0]:.0f}-{t[-1]:.0f} ms" +
              (f", {misses[name]} without a frame" if misses[name] else ""))
    if times["game"] and times.get("peer"):
        ratio = statistics.median(times["game"]) / statistics.median(times["peer"])
        print(f"  game / peer: {ratio:.2f}")
    if any(misses.values()):
        sys.exit(1)


if __name__ == "__main__":
    main()
