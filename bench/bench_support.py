"""What the benchmarks that run `tarnel` on the smoke test's private desktop read of it alike: its
memory and CPU time from /proc, whether its session holds the computer awake, the panel closed
from the tray, and the first frames bench/frame-watch.c reports."""
import os
import subprocess

from tarnel_desktop import wait_until

TICKS = os.sysconf("SC_CLK_TCK")


def pss_anon_mb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss_Anon:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no Pss_Anon in smaps_rollup")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def session_held(desktop):
    return any(entry[0] == "idle:sleep" and entry[3] == "block"
               for entry in desktop.logind_inhibitors())


def close_panel(app, item, anchor):
    item.Activate(*anchor)
    wait_until(lambda: not app.panel_shown(), "the panel to close")


class FrameWatch:
    """bench/frame-watch (built as `executable`) on the desktop's display: the maps and first
    frames it reports."""

    # A desktop's wallpaper, here of one colour: on the X server's black background a window that
    # shows black before its first frame would pass unseen.
    WALLPAPER = "#5a7fa8"

    def __init__(self, desktop, executable, composited=False):
        subprocess.run(["xsetroot", "-solid", self.WALLPAPER], env=desktop.environment(),
                       check=True)
        self.process = subprocess.Popen(
            [executable] + (["--compositor"] if composited else []),
            env=desktop.environment(), stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("frame-watch did not start")

    def next_frame(self):
        """The moments the next window showed anything on the screen and its first frame."""
        _, mapped, shown, frame = self.process.stdout.readline().split()
        return float(shown), float(frame)

    def frame_after(self, moment):
        """The first frame of the next window mapped after `moment`; the reports of windows mapped
        before it (a window mapped and gone again while the panel opened or closed) are passed."""
        while True:
            _, mapped, shown, frame = self.process.stdout.readline().split()
            if float(mapped) >= moment:
                return float(frame)

    def stop(self):
        self.process.kill()
        self.process.wait()
