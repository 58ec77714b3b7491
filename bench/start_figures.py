#!/usr/bin/env python3
"""A real start of the game under an Xvfb of its own, as a player starts it:
the time from exec to the first frame of the main menu on the screen, then the
process's peak memory, its threads and its CPU share on the idle main menu.

    bench/start_figures.py [build folder]      (default: build; run `make data` first)
"""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time


def start_xvfb():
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


def window_corner(env):
    """The top-left corner of the window's client area on the screen, or None."""
    info = subprocess.run(["xwininfo", "-name", "Halvorne"], env=env,
                          capture_output=True, text=True).stdout
    x = y = None
    for line in info.splitlines():
        if "Absolute upper-left X:" in line:
            x = int(line.split()[-1])
        if "Absolute upper-left Y:" in line:
            y = int(line.split()[-1])
    return (x, y) if x is not None and y is not None else None


class Screen:
    """One row of the screen read back from the X server, through libX11."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        self.x11.XSetErrorHandler(ctypes.cast(self.handler, ctypes.c_void_p))
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise SystemExit("cannot open " + display)

    def shows_menu(self, corner):
        """Whether the screen shows the window's menu column: most pixels across
        its first entry are drawn (the window is black before its first frame)."""
        root = self.x11.XDefaultRootWindow(self.display)
        image = self.x11.XGetImage(self.display, root, corner[0] + 514, corner[1] + 118 + 27,
                                   257, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return False
        drawn = sum(1 for x in range(257) if self.x11.XGetPixel(image, x, 0) & 0xFFFFFF)
        self.x11.XDestroyImage(image)
        return drawn > 257 // 2


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return line.split()[1]
    return "?"


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    game = os.path.join(build, "app", "halvorne")
    run = os.path.join(build, "run")
    if not os.path.isfile(os.path.join(run, "Data", "GraphicsMenu.dxg")):
        raise SystemExit("no run folder: run `make data` first")
    folder = tempfile.mkdtemp(prefix="halvorne_start_")
    shutil.copytree(os.path.join(run, "Data"), os.path.join(folder, "Data"))
    shutil.copytree(os.path.join(run, "Music"), os.path.join(folder, "Music"))
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    try:
        started = time.monotonic()
        child = subprocess.Popen([game], cwd=folder, env=env)
        screen = Screen(display)
        first_frame = None
        corner = None
        while time.monotonic() - started < 20 and child.poll() is None:
            corner = corner or window_corner(env)
            if corner and screen.shows_menu(corner):
                first_frame = time.monotonic() - started
                break
        if first_frame is None:
            raise SystemExit("the main menu never showed")
        time.sleep(2)
        before, at = cpu_seconds(child.pid), time.monotonic()
        time.sleep(5)
        idle = (cpu_seconds(child.pid) - before) / (time.monotonic() - at)
        print(f"first frame of the main menu: {first_frame * 1000:.0f} ms after exec")
        print(f"peak RSS: {int(status(child.pid, 'VmHWM')) / 1024:.1f} MB, "
              f"threads: {status(child.pid, 'Threads')}")
        print(f"idle main menu: {idle * 100:.1f} % of a core for the whole process")
        child.terminate()
        child.wait()
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
