#!/usr/bin/env python3
"""A real start of the game under an Xvfb of its own, as a player starts it:
the time from exec to the first frame of the main menu on the screen, then the
process's peak memory, its threads and its CPU share on the idle main menu.
bench/start_race.py makes many starts beside a peer game's.

    bench/start_figures.py [build folder]      (default: build; run `make data` first)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from start_race import Screen, start_xvfb, wait_first_frame  # noqa: E402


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
        first_frame = wait_first_frame(child, started, Screen(display))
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
