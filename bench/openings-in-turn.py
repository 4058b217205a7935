"""Later openings of several builds taken in turn, on the smoke test's private desktop: the way to
tell two builds apart on a machine whose runs of app-idle.sh move by more than a change does. Each
round starts each program once on a fresh desktop, opens and closes its panel once, then times N
later openings (from the item's Activate to the first frame `screen-watch frames` sees). Not part of
`make test`; run with /usr/bin/python3 after bench/app-idle.sh has built build/bench-bare.

    BINS=old/tarnel,new/tarnel,build/bench-bare/bare-tray@--software \\
    ROUNDS=4 N=8 SCALE=2 COMP=picom taskset -c 2-7 /usr/bin/python3 bench/openings-in-turn.py

BINS: executables, each with its arguments after "@" (spaces between them). SCALE: 1 (1280x800) or
2 (2880x1800, Xft.dpi 192). COMP: picom, xcompmgr or none. RULES: Qt logging rules for the programs
(such as qt.scenegraph.time.renderloop=true), whose logs are then printed after each round.
"""
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "Tests", "Smoke"), HERE]
from tarnel_desktop import Application, Desktop  # noqa: E402
from bench_support import (COMPOSITOR_COMMANDS, SCREENS, FrameWatch, anchor_at,  # noqa: E402
                           close_panel, opening_ms, scale_by_dpi)

FRAME_WATCH = os.path.join(HERE, "..", "build", "bench-bare", "screen-watch")

programs = os.environ["BINS"].split(",")
rounds = int(os.environ.get("ROUNDS", "4"))
openings = int(os.environ.get("N", "8"))
scale = int(os.environ.get("SCALE", "1"))
compositor = os.environ.get("COMP", "picom")
rules = os.environ.get("RULES")
anchor = anchor_at(scale)


def one_round(program):
    path, _, arguments = program.partition("@")
    with Desktop(screen=SCREENS[scale]) as desktop:
        scale_by_dpi(desktop, scale)
        if compositor != "none":
            desktop.spawn(COMPOSITOR_COMMANDS[compositor], log_name=compositor + ".log")
        watch = FrameWatch(desktop, FRAME_WATCH, compositor != "none")
        app = Application(desktop, os.path.abspath(path), name="program",
                          arguments=arguments.split(),
                          extra_environment={"QT_LOGGING_RULES": rules} if rules else None)
        try:
            item = app.item()
            time.sleep(3)
            opening_ms(desktop, app, item, watch, anchor)
            time.sleep(1)
            close_panel(app, item, anchor)
            times = []
            for _ in range(openings):
                time.sleep(0.7)
                times.append(opening_ms(desktop, app, item, watch, anchor)[0])
                time.sleep(0.5)
                close_panel(app, item, anchor)
            if rules:
                print(app.log())
            app.terminate()
            return times
        finally:
            watch.stop()
            app.ensure_gone()


every = {program: [] for program in programs}
for number in range(rounds):
    for program in programs:
        times = one_round(program)
        every[program] += times
        print(f"round {number + 1}, {program}: median {statistics.median(times):.1f} ms",
              flush=True)
for program, times in every.items():
    quartiles = statistics.quantiles(times, n=4)
    print(f"{program}: median {statistics.median(times):.1f} ms "
          f"(quartiles {quartiles[0]:.1f}-{quartiles[2]:.1f}, {len(times)} openings)")
