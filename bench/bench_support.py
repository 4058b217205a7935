"""What the benchmarks that run `tarnel` on the smoke test's private desktop read of it alike: its
memory and CPU time from /proc, whether its session holds the computer awake, the desktops' screens
and compositors, the panel opened and closed from the tray, and the first frames
`screen-watch frames` reports."""
import math
import os
import subprocess
import time

from tarnel_desktop import wait_until

TICKS = os.sysconf("SC_CLK_TCK")
# The screen each scale is measured on: a laptop's, and a high-density one at scale 2.
SCREENS = {1: "1280x800x24", 2: "2880x1800x24"}
COMPOSITOR_COMMANDS = {
    # No configuration file: its defaults (no shadows or fading of its own), and the X render
    # backend, as there is no GPU.
    "picom": ["picom", "--config", "/dev/null", "--backend", "xrender"],
    "xcompmgr": ["xcompmgr"],
}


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


def anchor_at(scale):
    """The tray's activation point, near the top of the screen as a panel at the top gives it."""
    return (600 * scale, 12 * scale)


def scale_by_dpi(desktop, scale):
    """The X resource a desktop sets for a dense screen, which Qt scales by."""
    if scale != 1:
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {96 * scale}\n", text=True,
                       env=desktop.environment(), check=True)


def opening_ms(desktop, app, item, watch, anchor):
    """Activates the item and answers the milliseconds until the window's first frame, and how
    long the window showed on the screen (anything but the desktop under it) before it. The
    pointer first rests on the activation point, where the click on the item would leave it,
    rather than wherever the last step left it (over the panel after a click on its action)."""
    desktop.x("mousemove", str(anchor[0]), str(anchor[1]))
    start = time.monotonic()
    item.Activate(*anchor)
    shown, frame = watch.next_frame()
    wait_until(app.panel_shown, "the panel to open")
    if frame <= 0:
        return math.nan, math.nan
    return (frame - start) * 1000, (frame - max(shown, start)) * 1000


def close_panel(app, item, anchor):
    item.Activate(*anchor)
    wait_until(lambda: not app.panel_shown(), "the panel to close")


class FrameWatch:
    """`screen-watch frames` (Tests/Smoke/screen-watch.c, built as `executable`) on the desktop's
    display: the maps and first frames it reports."""

    # A desktop's wallpaper, here of one colour: on the X server's black background a window that
    # shows black before its first frame would pass unseen.
    WALLPAPER = "#5a7fa8"

    def __init__(self, desktop, executable, composited=False):
        subprocess.run(["xsetroot", "-solid", self.WALLPAPER], env=desktop.environment(),
                       check=True)
        self.process = subprocess.Popen(
            [executable, "frames"] + (["--compositor"] if composited else []),
            env=desktop.environment(), stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("screen-watch did not start")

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
