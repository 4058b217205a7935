#!/usr/bin/env bash
# What the tray application costs a laptop, beside the least a Qt Quick tray program costs. The
# built `tarnel` and two floors built from `bench/bare-tray` (a status item that, on its first
# activation, makes its QML engine as tarnel does and shows one window of the panel's, whose one
# glow animates its opacity: the idle panel's card, inside the panel's transparent margins where a
# compositor runs, opaque and cut to the card's shape where none does) run one after the other on
# the smoke test's private desktop (Xvfb, private buses with the mocked logind, UPower,
# notification daemon and tray watcher), no session unless said:
#   - "floor, software": the bare program drawn by Qt Quick's software renderer, as tarnel draws;
#     the ratios and the goals are taken against this one;
#   - "floor, OpenGL": the same program drawn as a bare Qt program draws by default, with OpenGL
#     (Mesa's llvmpipe here, with no GPU).
# Each is measured on each desktop asked for (scale 1 on a 1280x800 screen and scale 2 on a
# 2880x1800 one, each without and with a compositing manager), several runs of the three one after
# the other, and each figure is printed as the median of the runs with their spread (least and
# most). For each program and run the script reports:
#   - wake-ups per second at rest, the panel never opened (voluntary context switches of all its
#     threads over the window), on the first desktop only: neither the scale nor the compositor
#     wakes a program whose window was never made;
#   - the first opening and the later ones: from the item's Activate, with the pointer on the point
#     the item is activated at as a click leaves it, to the window's first frame on the screen,
#     read from the X server by `screen-watch frames` (Tests/Smoke/screen-watch.c) on a desktop of
#     one colour (the moment a grid of points where the window lies first shows a drawing, which
#     under a compositor is what it has painted), and for the first how long the window showed
#     anything else (a colour it was cleared to) before that frame;
#   - CPU (cores) with the panel open and no session, and (tarnel only) with a timer session;
#   - proportional anonymous memory (Pss_Anon of smaps_rollup) at rest and after the panel was
#     closed, and (tarnel only, as the floors keep their window) again once it has stayed closed
#     for longer than the release delay (60 s), and the opening after that.
# Beside tarnel's figures: its ratio to the software floor's (an opening after the release against
# the floor's first opening) and the goal it is held to, met or not. Not part of `make test`.
#
#   bench/app-idle.sh                  # builds build/bench-app (RelWithDebInfo) and measures
#   RUNS=5 bench/app-idle.sh           # runs of each program on each desktop (default 3)
#   SCALES="1" bench/app-idle.sh       # the scales measured (default "1 2")
#   COMPOSITORS="none picom xcompmgr" bench/app-idle.sh   # the compositing managers, "none" for
#                                      # none (default "none picom")
#   WM=openbox bench/app-idle.sh       # openbox on every desktop, framing each window (default
#                                      # none: the windows are mapped by the X server alone)
#   SCALE_BY=env bench/app-idle.sh     # scale by QT_SCALE_FACTOR instead of the X resource
#                                      # Xft.dpi (96 per unit of scale), which desktops set
#   CPUS=2-7 bench/app-idle.sh         # every process pinned to these CPUs (taskset)
#   WINDOW=60 bench/app-idle.sh        # the wake-up window, in seconds (default 30)
#   CPU_WINDOW=20 bench/app-idle.sh    # the CPU window, in seconds (default 10)
#   OPENINGS=5 bench/app-idle.sh       # later openings per run, their median kept (default 5)
#   CLOSED=65 bench/app-idle.sh        # how long the panel stays closed for the release (default
#                                      # 65, longer than the release delay)
#   SETTLE=5 bench/app-idle.sh         # the pause after start-up (default 5)
#   RESULTS=runs.json bench/app-idle.sh  # also writes every run's figures there
#   TARNEL=build/release/App/tarnel bench/app-idle.sh   # an executable already built
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/bench-app}
BARE_DIR=${BARE_DIR:-build/bench-bare}
RUNS=${RUNS:-3}
SCALES=${SCALES:-1 2}
COMPOSITORS=${COMPOSITORS:-none picom}
WM=${WM:-none}
SCALE_BY=${SCALE_BY:-dpi}
WINDOW=${WINDOW:-30}
CPU_WINDOW=${CPU_WINDOW:-10}
# Start-up work (the first bus answers, the login-item refresh) is over well before this.
SETTLE=${SETTLE:-5}
# Longer than the panel's release delay.
CLOSED=${CLOSED:-65}
OPENINGS=${OPENINGS:-5}
RESULTS=${RESULTS:-}

if [ -n "${CPUS:-}" ] && [ -z "${APP_IDLE_PINNED:-}" ]; then
    APP_IDLE_PINNED=1 exec taskset -c "$CPUS" "$0" "$@"
fi

if [ -z "${TARNEL:-}" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build "$BUILD_DIR" --target tarnel -j 3 >/dev/null
    TARNEL=$BUILD_DIR/App/tarnel
fi
TARNEL=$(realpath "$TARNEL")
cmake -S bench/bare-tray -B "$BARE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BARE_DIR" >/dev/null
cc -O2 -Wall -Wextra -o "$BARE_DIR/screen-watch" Tests/Smoke/screen-watch.c -lxcb

export TARNEL BARE_DIR="$(realpath "$BARE_DIR")" RUNS SCALES COMPOSITORS WM SCALE_BY WINDOW CPU_WINDOW \
    SETTLE CLOSED OPENINGS RESULTS
exec /usr/bin/python3 - <<'PYTHON'
import glob
import json
import math
import os
import statistics
import sys
import time

sys.path[:0] = ["Tests/Smoke", "bench"]
from tarnel_desktop import Application, Desktop, wait_until
from bench_support import (COMPOSITOR_COMMANDS, SCREENS, FrameWatch, anchor_at, close_panel,
                           cpu_seconds, opening_ms, pss_anon_mb, scale_by_dpi, session_held)

tarnel, bare_dir = os.environ["TARNEL"], os.environ["BARE_DIR"]
runs = int(os.environ["RUNS"])
scales = [int(scale) for scale in os.environ["SCALES"].split()]
compositors = os.environ["COMPOSITORS"].split()
window_manager = os.environ["WM"]
if window_manager not in ("none", "openbox"):
    sys.exit(f"WM={window_manager}: none or openbox")
scale_by = os.environ["SCALE_BY"]
window, cpu_window, settle, closed = (float(os.environ[name]) for name in
                                      ("WINDOW", "CPU_WINDOW", "SETTLE", "CLOSED"))
openings = int(os.environ["OPENINGS"])
results_path = os.environ["RESULTS"]
PROGRAMS = [
    ("floor, software", os.path.join(bare_dir, "bare-tray"), ["--software"]),
    ("floor, OpenGL", os.path.join(bare_dir, "bare-tray"), []),
    ("tarnel", tarnel, []),
]
FLOOR = "floor, software"
# The floors' card: the idle panel's, in Qt's units.
FLOOR_CARD = (340, 511)
FLOOR_MARGINS = (20, 8, 20, 36)


def arguments_on(program, compositor):
    """A floor's window is the panel's: its card, inside the margins of the panel's shadow where a
    compositor runs."""
    name, _, arguments = program
    if name == "tarnel":
        return arguments
    card = ["--card", f"{FLOOR_CARD[0]}x{FLOOR_CARD[1]}"]
    return arguments + card + (["--margins"] if compositor != "none" else [])


def floor_window(scale, compositor):
    """The floors' window in the X server's pixels, which tarnel's should match."""
    left, top, right, bottom = FLOOR_MARGINS if compositor != "none" else (0, 0, 0, 0)
    return ((FLOOR_CARD[0] + left + right) * scale, (FLOOR_CARD[1] + top + bottom) * scale)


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


def cores(pid):
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(cpu_window)
    return (cpu_seconds(pid) - before) / (time.monotonic() - start)


def press_primary(desktop, app, scale, composited):
    """Clicks the panel's primary action, which sits at the bottom of the panel; under a
    compositor the window holds the panel's shadow in a margin of 40 around it."""
    panel = desktop.visible_windows(app.pid)[0]
    shape = dict(line.split("=") for line in
                 desktop.x("getwindowgeometry", "--shell", panel).split())
    desktop.x("mousemove", "--window", panel, str(int(shape["WIDTH"]) // 2),
              str(int(shape["HEIGHT"]) - (30 + (40 if composited else 0)) * scale),
              "click", "1")


def measure(program, scale, compositor, wakeups):
    name, executable, arguments = program
    is_tarnel = name == "tarnel"
    figures = {}
    environment = {}
    if scale != 1 and scale_by == "env":
        environment["QT_SCALE_FACTOR"] = str(scale)
    anchor = anchor_at(scale)
    with Desktop(screen=SCREENS[scale]) as desktop:
        if scale_by == "dpi":
            scale_by_dpi(desktop, scale)
        if window_manager == "openbox":
            desktop.start_window_manager()
        if compositor != "none":
            desktop.spawn(COMPOSITOR_COMMANDS[compositor], log_name=compositor + ".log")
        watch = FrameWatch(desktop, os.path.join(bare_dir, "screen-watch"), compositor != "none")
        app = Application(desktop, executable, name=name.split(",")[0],
                          extra_environment=environment,
                          arguments=arguments_on(program, compositor))
        try:
            if is_tarnel and not app.wait_started():
                sys.exit(name + " ended at start:\n" + app.log())
            item = app.item()
            time.sleep(settle)
            figures["memory at rest (MB)"] = pss_anon_mb(app.pid)
            if wakeups:
                figures["wake-ups/s at rest"] = wakeups_per_second(app.pid)
            first, shown_empty = opening_ms(desktop, app, item, watch, anchor)
            figures["first opening (ms)"] = first
            figures["  of which shown, no frame (ms)"] = shown_empty
            if is_tarnel:
                size = desktop.geometry(desktop.visible_windows(app.pid)[0])[2:]
                if size != floor_window(scale, compositor):
                    print(f"  tarnel's panel window is {size[0]}x{size[1]}, the floors' "
                          f"{'x'.join(map(str, floor_window(scale, compositor)))}: their card "
                          "(bench/bare-tray's --card) no longer matches", file=sys.stderr)
            time.sleep(1)
            figures["CPU, panel open (cores)"] = cores(app.pid)
            close_panel(app, item, anchor)
            later = []
            for _ in range(openings):
                time.sleep(1)
                later.append(opening_ms(desktop, app, item, watch, anchor)[0])
                time.sleep(0.5)
                close_panel(app, item, anchor)
            figures["later openings, median (ms)"] = statistics.median(later)
            if is_tarnel:
                item.Activate(*anchor)
                wait_until(app.panel_shown, "the panel to open")
                watch.next_frame()
                # Return presses the panel's primary action, which starts a timer session.
                desktop.x("key", "Return")
                wait_until(lambda: session_held(desktop), "the session to start")
                time.sleep(1)
                figures["CPU, panel open, timer (cores)"] = cores(app.pid)
                press_primary(desktop, app, scale, compositor != "none")
                wait_until(lambda: not session_held(desktop), "the session to stop")
                close_panel(app, item, anchor)
            time.sleep(2)
            figures["memory after closing (MB)"] = pss_anon_mb(app.pid)
            if is_tarnel:
                time.sleep(closed)
                figures[f"memory after {closed:.0f} s closed (MB)"] = pss_anon_mb(app.pid)
                figures["opening after that (ms)"] = opening_ms(desktop, app, item, watch,
                                                                anchor)[0]
                close_panel(app, item, anchor)
            app.terminate()
        finally:
            watch.stop()
            app.ensure_gone()
    return figures


# Each goal: the measure, what the ratio is taken against (the software floor's figure of that
# name), and the test of tarnel's median and ratio. Scale 2 and compositor goals only where they
# apply.
def goals(scale):
    listed = [
        ("memory at rest (MB)", None, "<= 15 MB", lambda value, ratio: value <= 15),
        ("wake-ups/s at rest", None, "<= 0.1", lambda value, ratio: value <= 0.1),
        ("first opening (ms)", "first opening (ms)", "<= 2x and <= 150 ms",
         lambda value, ratio: ratio <= 2 and value <= 150),
        ("  of which shown, no frame (ms)", None, "none", lambda value, ratio: value < 1),
        ("later openings, median (ms)", "later openings, median (ms)", "<= 1.3x",
         lambda value, ratio: ratio <= 1.3),
        ("CPU, panel open (cores)", "CPU, panel open (cores)", "<= 0.05 and <= 1.5x",
         lambda value, ratio: value <= 0.05 and ratio <= 1.5),
        ("CPU, panel open, timer (cores)", "CPU, panel open (cores)",
         "<= 0.10" if scale == 2 else "", lambda value, ratio: value <= 0.10),
        ("memory after closing (MB)", "memory after closing (MB)",
         "<= 25 MB" if scale == 2 else "<= 35 MB",
         lambda value, ratio: value <= (25 if scale == 2 else 35)),
        (f"memory after {closed:.0f} s closed (MB)", "memory after closing (MB)", "<= 15 MB",
         lambda value, ratio: value <= 15),
        ("opening after that (ms)", "first opening (ms)", "<= 2x and <= 150 ms",
         lambda value, ratio: ratio <= 2 and value <= 150),
    ]
    return {key: (against, text, test) for key, against, text, test in listed}


def spread(values):
    values = [value for value in values if not math.isnan(value)]
    if not values:
        return None
    return statistics.median(values), min(values), max(values)


def shown(summary, width):
    if summary is None:
        return f"{'-':>{width}}"
    median, least, most = summary
    digits = 0 if median >= 100 else (1 if median >= 10 else 3)
    text = f"{median:.{digits}f} ({least:.{digits}f}-{most:.{digits}f})"
    return f"{text:>{width}}"


def report(scale, compositor, figures):
    """`figures`: per program, the list of each run's figures."""
    names = [program[0] for program in PROGRAMS]
    keys = list(dict.fromkeys(key for runs_of in figures.values() for run in runs_of
                              for key in run))
    summaries = {name: {key: spread([run[key] for run in figures[name] if key in run])
                        for key in keys} for name in names}
    print(f"\nscale {scale}, {SCREENS[scale].rsplit('x', 1)[0]}, "
          f"{'no compositor' if compositor == 'none' else compositor}"
          f"{'' if window_manager == 'none' else ', ' + window_manager}; medians of {runs} runs "
          "(least-most)")
    width = 22
    print(f"{'measure':<34}" + "".join(f"{name:>{width}}" for name in names) +
          f"{'/ floor':>9}  goal")
    goal_of = goals(scale)
    for key in keys:
        line = f"{key:<34}" + "".join(shown(summaries[name][key], width) for name in names)
        against, text, test = goal_of.get(key, (None, "", None))
        ours = summaries["tarnel"].get(key)
        floor = summaries[FLOOR].get(against or key)
        ratio = ours[0] / floor[0] if ours and floor and floor[0] > 0 else None
        line += f"{ratio:8.2f}x" if ratio is not None else f"{'':>9}"
        if text and ours:
            met = test(ours[0], ratio if ratio is not None else 0)
            line += f"  {text}: {'met' if met else 'NOT MET'}"
        print(line)


def load():
    return os.getloadavg()[0]


every_run = []
for scale in scales:
    for compositor in compositors:
        figures = {program[0]: [] for program in PROGRAMS}
        loads = []
        for run in range(runs):
            for program in PROGRAMS:
                loads.append(load())
                wakeups = scale == scales[0] and compositor == compositors[0]
                measured = measure(program, scale, compositor, wakeups)
                figures[program[0]].append(measured)
                every_run.append({"scale": scale, "compositor": compositor, "wm": window_manager,
                                  "run": run, "program": program[0], "load": loads[-1],
                                  "figures": measured})
                print(f"  scale {scale}, {compositor}, run {run + 1}/{runs}, {program[0]} "
                      f"(load {loads[-1]:.1f})", file=sys.stderr, flush=True)
        report(scale, compositor, figures)
        print(f"load average (1 min) at each program's start: {min(loads):.1f} to "
              f"{max(loads):.1f}", flush=True)
        if results_path:
            with open(results_path, "w") as out:
                json.dump(every_run, out, indent=1)
PYTHON
