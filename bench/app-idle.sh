#!/usr/bin/env bash
# What the tray application costs a laptop, beside the least a Qt Quick tray program costs: the
# built `tarnel` and `bench/bare-tray` (a status item that shows one translucent window of the
# panel's size whose one glow animates its opacity) each run on the smoke test's private desktop
# (Xvfb, private buses with the mocked logind, UPower, notification daemon and tray watcher), one
# after the other, no session unless said. For each the script reports:
#   - wake-ups per second at rest, the panel never opened (voluntary context switches of all its
#     threads over the window);
#   - the first opening and the later ones: from the item's Activate to the window's first frame,
#     read from the X server by `bench/frame-watch.c` on a desktop of one colour (the moment a grid
#     of points in the window first holds a drawing), and for the first how long the window showed
#     anything else (a colour it was cleared to) before that frame;
#   - CPU (cores) with the panel open and no session, and (tarnel only) with a timer session;
#   - proportional anonymous memory (Pss_Anon of smaps_rollup) after the panel was closed, and
#     again once it has stayed closed for longer than the release delay (60 s).
# Each tarnel figure is printed beside the bare program's, with their ratio. Not part of `make test`.
#
#   bench/app-idle.sh                  # builds build/bench-app (RelWithDebInfo) and measures
#   WINDOW=60 bench/app-idle.sh        # the wake-up window, in seconds (default 30)
#   CPU_WINDOW=20 bench/app-idle.sh    # the CPU window, in seconds (default 10)
#   TARNEL=build/release/App/tarnel bench/app-idle.sh   # an executable already built
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/bench-app}
BARE_DIR=${BARE_DIR:-build/bench-bare}
WINDOW=${WINDOW:-30}
CPU_WINDOW=${CPU_WINDOW:-10}
# Start-up work (the first bus answers, the login-item refresh) is over well before this.
SETTLE=${SETTLE:-5}
# Longer than the panel's release delay.
CLOSED=${CLOSED:-65}
OPENINGS=${OPENINGS:-5}

if [ -z "${TARNEL:-}" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build "$BUILD_DIR" --target tarnel -j 3 >/dev/null
    TARNEL=$BUILD_DIR/App/tarnel
fi
TARNEL=$(realpath "$TARNEL")
cmake -S bench/bare-tray -B "$BARE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BARE_DIR" >/dev/null
cc -O2 -Wall -Wextra -o "$BARE_DIR/frame-watch" bench/frame-watch.c -lxcb

exec /usr/bin/python3 - "$TARNEL" "$(realpath "$BARE_DIR")" "$WINDOW" "$CPU_WINDOW" "$SETTLE" \
    "$CLOSED" "$OPENINGS" <<'PYTHON'
import glob
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, "Tests/Smoke")
from tarnel_desktop import Application, Desktop, wait_until

tarnel, bare_dir = sys.argv[1], sys.argv[2]
window, cpu_window, settle, closed, openings = (float(sys.argv[3]), float(sys.argv[4]),
                                                float(sys.argv[5]), float(sys.argv[6]),
                                                int(sys.argv[7]))
ANCHOR = (600, 12)
TICKS = os.sysconf("SC_CLK_TCK")


def pss_anon_mb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss_Anon:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no Pss_Anon in smaps_rollup")


def voluntary_switches(pid):
    """Per thread: each time a thread slept and was woken again."""
    counts = {}
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as text:
                for line in text:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[status.split("/")[4]] = int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return counts


def wakeups_per_second(pid):
    before = voluntary_switches(pid)
    time.sleep(window)
    after = voluntary_switches(pid)
    # A thread that ended within the window is left out; one that started counts from zero.
    return sum(count - before.get(tid, 0) for tid, count in after.items()) / window


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def cores(pid):
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(cpu_window)
    return (cpu_seconds(pid) - before) / (time.monotonic() - start)


class FrameWatch:
    """bench/frame-watch on the desktop's display: the maps and first frames it reports."""

    # A desktop's wallpaper, here of one colour: on the X server's black background a window that
    # shows black before its first frame would pass unseen.
    WALLPAPER = "#5a7fa8"

    def __init__(self, desktop):
        subprocess.run(["xsetroot", "-solid", self.WALLPAPER], env=desktop.environment(),
                       check=True)
        self.process = subprocess.Popen([os.path.join(bare_dir, "frame-watch")],
                                        env=desktop.environment(), stdout=subprocess.PIPE,
                                        text=True)
        assert self.process.stdout.readline().strip() == "ready"

    def next_frame(self):
        """The moments the next window showed anything on the screen and its first frame."""
        _, mapped, shown, frame = self.process.stdout.readline().split()
        return float(shown), float(frame)

    def stop(self):
        self.process.kill()
        self.process.wait()


def opening_ms(app, item, watch):
    """Activates the item and answers the milliseconds until the window's first frame, and how
    long the window showed on the screen (anything but the desktop under it) before it."""
    start = time.monotonic()
    item.Activate(*ANCHOR)
    shown, frame = watch.next_frame()
    wait_until(app.panel_shown, "the panel to open")
    if frame <= 0:
        return float("nan"), float("nan")
    return (frame - start) * 1000, (frame - shown) * 1000


def close(app, item):
    item.Activate(*ANCHOR)
    wait_until(lambda: not app.panel_shown(), "the panel to close")


def session_held(desktop):
    return any(entry[0] == "idle:sleep" and entry[3] == "block"
               for entry in desktop.logind_inhibitors())


def press_primary(desktop, app):
    """Clicks the panel's primary action, which sits at the bottom of the window."""
    panel = desktop.visible_windows(app.pid)[0]
    shape = dict(line.split("=") for line in
                 desktop.x("getwindowgeometry", "--shell", panel).split())
    desktop.x("mousemove", "--window", panel, str(int(shape["WIDTH"]) // 2),
              str(int(shape["HEIGHT"]) - 30), "click", "1")


def measure(executable, name, starts_session):
    figures = {}
    with Desktop() as desktop:
        app = Application(desktop, executable, name=name)
        try:
            if name == "tarnel" and not app.wait_started():
                sys.exit(name + " ended at start:\n" + app.log())
            item = app.item()
            watch = FrameWatch(desktop)
            time.sleep(settle)
            figures["memory at rest (MB)"] = pss_anon_mb(app.pid)
            figures["wake-ups/s at rest"] = wakeups_per_second(app.pid)
            first, shown_empty = opening_ms(app, item, watch)
            figures["first opening (ms)"] = first
            figures["  of which shown, no frame (ms)"] = shown_empty
            time.sleep(1)
            figures["CPU, panel open (cores)"] = cores(app.pid)
            close(app, item)
            later = []
            for _ in range(openings):
                time.sleep(1)
                later.append(opening_ms(app, item, watch)[0])
                time.sleep(0.5)
                close(app, item)
            figures["later openings, median (ms)"] = statistics.median(later)
            if starts_session:
                item.Activate(*ANCHOR)
                wait_until(app.panel_shown, "the panel to open")
                watch.next_frame()
                # Return presses the panel's primary action, which starts a timer session.
                desktop.x("key", "Return")
                wait_until(lambda: session_held(desktop), "the session to start")
                time.sleep(1)
                figures["CPU, panel open, timer (cores)"] = cores(app.pid)
                press_primary(desktop, app)
                wait_until(lambda: not session_held(desktop), "the session to stop")
                close(app, item)
            time.sleep(2)
            figures["memory after closing (MB)"] = pss_anon_mb(app.pid)
            time.sleep(closed)
            figures[f"memory after {closed:.0f} s closed (MB)"] = pss_anon_mb(app.pid)
            figures["opening after that (ms)"] = opening_ms(app, item, watch)[0]
            close(app, item)
            watch.stop()
            app.terminate()
        finally:
            app.ensure_gone()
    return figures


bare = measure(os.path.join(bare_dir, "bare-tray"), "bare-tray", False)
ours = measure(tarnel, "tarnel", True)
print(f"{'measure':<34} {'bare Qt Quick tray':>18} {'tarnel':>10} {'ratio':>7}")
for key, value in ours.items():
    floor = bare.get(key)
    if floor is None and key.startswith("CPU, panel open"):
        floor = bare.get("CPU, panel open (cores)")
    ratio = f"{value / floor:6.2f}x" if floor else "      -"
    shown = f"{floor:18.3f}" if floor is not None else f"{'-':>18}"
    print(f"{key:<34} {shown} {value:10.3f} {ratio}")
PYTHON
