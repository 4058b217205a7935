#!/usr/bin/env bash
# Measures the tray application at rest: the built `tarnel` on a private desktop (Xvfb, private
# buses with the mocked logind, UPower, notification daemon and tray watcher of the smoke test),
# no session running. Reports its proportional anonymous memory (Pss_Anon of smaps_rollup) and its
# wake-ups per second (voluntary context switches of all its threads over the window), first with
# the panel never opened, then again after opening and closing the panel once. Not part of
# `make test`.
#
#   bench/app-idle.sh                  # builds build/bench-app (RelWithDebInfo) and measures
#   WINDOW=60 bench/app-idle.sh        # a longer window, in seconds (default 30)
#   TARNEL=build/release/App/tarnel bench/app-idle.sh   # an executable already built
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/bench-app}
WINDOW=${WINDOW:-30}
# Start-up work (the first bus answers, the login-item refresh) is over well before this.
SETTLE=${SETTLE:-5}

if [ -z "${TARNEL:-}" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build "$BUILD_DIR" --target tarnel -j 3 >/dev/null
    TARNEL=$BUILD_DIR/App/tarnel
fi
TARNEL=$(realpath "$TARNEL")

exec /usr/bin/python3 - "$TARNEL" "$WINDOW" "$SETTLE" <<'EOF'
import glob
import os
import sys
import time

sys.path.insert(0, "Tests/Smoke")
from tarnel_desktop import Application, Desktop, wait_until

executable, window, settle = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
ANCHOR = (600, 12)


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


def measure(app, label):
    time.sleep(settle)
    before = voluntary_switches(app.pid)
    time.sleep(window)
    after = voluntary_switches(app.pid)
    # A thread that ended within the window (an idle pool thread expiring) is left out; one that
    # started counts from zero.
    woken = sum(count - before.get(tid, 0) for tid, count in after.items())
    print(f"{label:<32} Pss_Anon {pss_anon_mb(app.pid):6.1f} MB   "
          f"{woken / window:6.2f} wake-ups/s over {window:.0f} s   {len(after)} threads")


with Desktop() as desktop:
    # QUICK_BACKEND=software compares Qt Quick's software renderer with the default OpenGL one.
    extra = {"QT_QUICK_BACKEND": os.environ["QUICK_BACKEND"]} if os.environ.get("QUICK_BACKEND") else {}
    app = Application(desktop, executable, extra_environment=extra)
    try:
        if not app.wait_started():
            sys.exit("tarnel ended at start:\n" + app.log())
        measure(app, "idle, panel never opened")
        item = app.item()
        item.Activate(*ANCHOR)
        wait_until(app.panel_shown, "the panel to open")
        item.Activate(*ANCHOR)
        wait_until(lambda: not app.panel_shown(), "the panel to close")
        measure(app, "idle, panel opened and closed")
        app.terminate()
    finally:
        app.ensure_gone()
EOF
