#!/usr/bin/env bash
# What a day of agent work costs the tray application: events for many new agent sessions, each
# event one run of the built relay tool `tarnel-agent` with a payload of Tests/Data/agent-payloads/
# (its session id varied), sent one after the other at the tool's own pace into the built `tarnel`
# on the smoke test's private desktop (Xvfb, private buses with the mocked logind, UPower,
# notification daemon and tray watcher, a temporary home where Claude Code is connected and the
# chosen mode is agent), while an agent-mode session runs. Two runs:
#   - "panel opened": the panel is opened (the session started from it), opened once more and
#     closed, so that its window is alive while the events flow;
#   - "panel never opened": the session is started by the global shortcut.
# For each it reports proportional anonymous memory (Pss_Anon of smaps_rollup) added by the
# events, the CPU time (user + system) they cost, and how fast the main loop answers meanwhile: a
# D-Bus property read of the status item, which the application answers on its main loop, made
# again as soon as answered; the 95th percentile and the longest. Then the openings of the panel
# with the sessions against those with none: from the item's Activate to the window's first
# frame (read from the X server by `screen-watch frames`, Tests/Smoke/screen-watch.c), and the memory the opening added. Each
# figure is printed beside its goal. Not part of `make test`.
#
#   bench/agent-sessions.sh                             # builds build/bench-app, then measures
#   BUILD_DIR=build/release bench/agent-sessions.sh     # the tarnel and tarnel-agent built there
#   SESSIONS=200 bench/agent-sessions.sh                # how many new sessions (default 500)
#   PROFILE=1 bench/agent-sessions.sh                   # perf record of each run's events, kept
#                                                       # as build/bench-agents/perf-*.data
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/bench-app}
WATCH_DIR=${WATCH_DIR:-build/bench-agents}
SESSIONS=${SESSIONS:-500}
# Start-up work (the first bus answers, the login-item refresh) is over well before this.
SETTLE=${SETTLE:-3}
# Longer than the panel's release delay.
CLOSED=${CLOSED:-65}

if [ ! -x "$BUILD_DIR/App/tarnel" ] || [ "$BUILD_DIR" = build/bench-app ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_BUILD_TESTS=OFF \
        >/dev/null
    cmake --build "$BUILD_DIR" --target tarnel tarnel-agent -j 3 >/dev/null
fi
mkdir -p "$WATCH_DIR"
cc -O2 -Wall -Wextra -o "$WATCH_DIR/screen-watch" Tests/Smoke/screen-watch.c -lxcb

exec /usr/bin/python3 - "$(realpath "$BUILD_DIR")" "$(realpath "$WATCH_DIR")" "$SESSIONS" \
    "$SETTLE" "$CLOSED" "${PROFILE:-0}" <<'PYTHON'
import base64
import json
import os
import signal
import statistics
import subprocess
import sys
import time

import dbus

sys.path[:0] = ["Tests/Smoke", "bench"]
from tarnel_desktop import ITEM_INTERFACE, ITEM_PATH, Application, Desktop, wait_until
from bench_support import FrameWatch, close_panel, cpu_seconds, pss_anon_mb, session_held

build_dir, watch_dir = sys.argv[1], sys.argv[2]
sessions, settle, closed = int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
profile = sys.argv[6] == "1"
tarnel = os.path.join(build_dir, "App", "tarnel")
relay = os.path.join(build_dir, "AgentCLI", "tarnel-agent")
PAYLOADS = "Tests/Data/agent-payloads"
# Each new session starts, then works on a prompt: it stays busy, so the agent-mode session keeps
# running and its rows stay in the panel.
EVENTS = ["claude-SessionStart.json", "claude-UserPromptSubmit.json"]
ANCHOR = (600, 12)
SHORTCUT = "ctrl+alt+super+w"
CLAUDE_HOOK_EVENTS = ["SessionStart", "UserPromptSubmit", "PostToolUse", "Notification", "Stop",
                      "SessionEnd"]


def wait_quiet(pid):
    """Until the application has used almost no CPU for a second: it has handled what it got."""
    deadline = time.monotonic() + 60
    before = cpu_seconds(pid)
    while time.monotonic() < deadline:
        time.sleep(1)
        now = cpu_seconds(pid)
        if now - before < 0.03:
            return
        before = now


def prepare(desktop):
    """A user past the first run who chose agent mode and connected Claude Code."""
    preferences = {"mode": "agent", "timerDuration": 3600, "untilTime": {"hour": 18, "minute": 0},
                   "options": {"keepsDisplayAwake": False, "closedLid": False}}
    data = base64.b64encode(json.dumps(preferences).encode()).decode()
    desktop.write_defaults(json.dumps({"didFinishOnboarding": True,
                                       "sessionPreferences": {"data": data}}) + "\n")
    command = "'" + os.path.join(desktop.data_home, "Tarnel", "tarnel-agent") + "' claude"
    hooks = {event: [{"hooks": [{"type": "command", "command": command, "timeout": 5}]}]
             for event in CLAUDE_HOOK_EVENTS}
    claude = os.path.join(desktop.home, ".claude")
    os.makedirs(claude)
    with open(os.path.join(claude, "settings.json"), "w") as settings:
        json.dump({"hooks": hooks}, settings, indent=2)


# Run in a process of its own: reads the item's title again and again until its standard input
# closes, then prints every answer's time in seconds.
PING = """
import json, sys, threading, time
import dbus
bus = dbus.bus.BusConnection(sys.argv[1])
properties = dbus.Interface(bus.get_object(sys.argv[2], sys.argv[3]),
                            "org.freedesktop.DBus.Properties")
stop = threading.Event()
threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
properties.Get(sys.argv[4], "Title", timeout=120)
print("ready", flush=True)
times = []
while not stop.is_set():
    start = time.monotonic()
    properties.Get(sys.argv[4], "Title", timeout=120)
    times.append(time.monotonic() - start)
    time.sleep(0.005)
print(json.dumps(times))
"""


class Pinger:
    def __init__(self, desktop, app):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-c", PING, desktop.addresses["session"],
             desktop.connection_of(app.pid), ITEM_PATH, ITEM_INTERFACE],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        assert self.process.stdout.readline().strip() == "ready"

    def finish(self):
        out, _ = self.process.communicate("")
        return json.loads(out.splitlines()[-1])


def send_events(desktop, count):
    """Every event of `count` new sessions, each one run of the relay tool; the seconds taken."""
    payloads = []
    for name in EVENTS:
        with open(os.path.join(PAYLOADS, name)) as payload:
            payloads.append(json.load(payload))
    env = desktop.environment()
    start = time.monotonic()
    for index in range(count):
        for payload in payloads:
            payload = dict(payload, session_id=f"bench-{index:04d}",
                           cwd=f"/home/user/Projects/project-{index:04d}")
            subprocess.run([relay, "claude"], input=json.dumps(payload).encode(), env=env,
                           check=True)
    return time.monotonic() - start


def open_panel(app, item, watch):
    """Opens the panel: the milliseconds to its first frame and the memory (MB) it added."""
    memory = pss_anon_mb(app.pid)
    start = time.monotonic()
    item.Activate(*ANCHOR)
    frame = watch.frame_after(start)
    wait_until(app.panel_shown, "the panel to open")
    # What the opening made is made by then; an open panel keeps drawing its spinners, so the
    # CPU never falls quiet.
    time.sleep(1)
    return ((frame - start) * 1000 if frame > 0 else float("nan"),
            pss_anon_mb(app.pid) - memory)


def flow(desktop, app, figures, name):
    wait_quiet(app.pid)
    memory, cpu = pss_anon_mb(app.pid), cpu_seconds(app.pid)
    recorder = None
    if profile:
        recorder = subprocess.Popen(["perf", "record", "-q", "-g", "-p", str(app.pid), "-o",
                                     os.path.join(watch_dir, f"perf-{name}.data")])
    pinger = Pinger(desktop, app)
    seconds = send_events(desktop, sessions)
    times = sorted(pinger.finish())
    wait_quiet(app.pid)
    if recorder:
        recorder.send_signal(signal.SIGINT)
        recorder.wait()
    figures["events sent"] = (sessions * len(EVENTS), None)
    figures["seconds they took"] = (seconds, None)
    figures["memory added (MB)"] = (pss_anon_mb(app.pid) - memory, "<= 10")
    figures["CPU (s)"] = (cpu_seconds(app.pid) - cpu, None)
    figures["main loop answer, p95 (ms)"] = (times[int(0.95 * (len(times) - 1))] * 1000, "<= 50")
    figures["main loop answer, longest (ms)"] = (times[-1] * 1000, None)
    return seconds


def run(panel_opened):
    figures = {}
    with Desktop() as desktop:
        prepare(desktop)
        app = Application(desktop, tarnel)
        try:
            if not app.wait_started():
                sys.exit("tarnel ended at start:\n" + app.log())
            item = app.item()
            watch = FrameWatch(desktop, os.path.join(watch_dir, "screen-watch"))
            time.sleep(settle)
            if panel_opened:
                figures["first opening, no session rows (ms)"] = (
                    open_panel(app, item, watch)[0], None)
                # Return presses the panel's primary action, Start Session.
                desktop.x("key", "Return")
                wait_until(lambda: session_held(desktop), "the agent-mode session to start")
                close_panel(app, item, ANCHOR)
                time.sleep(1)
                took, added = open_panel(app, item, watch)
                figures["later opening, no rows (ms)"] = (took, None)
                figures["later opening, no rows (MB)"] = (added, None)
                close_panel(app, item, ANCHOR)
            else:
                # The main loop has answered the item, so the shortcut is grabbed by now.
                item.Get(ITEM_INTERFACE, "Title", dbus_interface="org.freedesktop.DBus.Properties")
                desktop.x("key", SHORTCUT)
                wait_until(lambda: session_held(desktop), "the agent-mode session to start")
                assert not app.panel_shown()
            seconds = flow(desktop, app, figures,
                           "opened" if panel_opened else "never-opened")
            if panel_opened and seconds > 60:
                print(f"note: the events took {seconds:.0f} s, longer than the panel's release "
                      "delay; its window was let go of meanwhile", file=sys.stderr)
            assert not app.panel_shown()
            time.sleep(1)
            took, added = open_panel(app, item, watch)
            which = "later" if panel_opened else "first"
            figures[f"{which} opening, {sessions} rows (ms)"] = (took, None)
            figures[f"{which} opening, {sessions} rows (MB)"] = (added, None)
            close_panel(app, item, ANCHOR)
            if panel_opened:
                time.sleep(closed)
                figures[f"opening after {closed:.0f} s closed, {sessions} rows (ms)"] = (
                    open_panel(app, item, watch)[0], None)
                close_panel(app, item, ANCHOR)
            figures["memory at the end (MB)"] = (pss_anon_mb(app.pid), None)
            watch.stop()
            app.terminate()
        finally:
            app.ensure_gone()
    return figures


opened = run(True)
never = run(False)


def ratio(numerator, denominator):
    return numerator / denominator if denominator else float("nan")


print(f"{'measure':<44} {'panel opened':>13} {'never opened':>13}  goal")
for key in list(dict.fromkeys(list(opened) + list(never))):
    left, goal = opened.get(key, (None, None))
    right, other_goal = never.get(key, (None, None))
    show = lambda value: f"{value:13.2f}" if value is not None else f"{'-':>13}"
    print(f"{key:<44} {show(left)} {show(right)}  {goal or other_goal or ''}")
none_first = opened["first opening, no session rows (ms)"][0]
print()
print(f"later opening with {sessions} rows / with none: "
      f"{ratio(opened[f'later opening, {sessions} rows (ms)'][0], opened['later opening, no rows (ms)'][0]):.2f}x"
      "  goal <= 1.5x")
print(f"first opening with {sessions} rows / with none: "
      f"{ratio(never[f'first opening, {sessions} rows (ms)'][0], none_first):.2f}x  goal <= 1.5x")
print(f"opening after a release with {sessions} rows / first opening with none: "
      f"{ratio(opened[f'opening after {closed:.0f} s closed, {sessions} rows (ms)'][0], none_first):.2f}x"
      "  goal <= 1.5x")
PYTHON
