"""The real Orca screen reader beside the built tarnel on a private desktop, heard through its debug
file: every utterance Orca makes is a "SPEECH OUTPUT" line there. Keys go in through XTEST
(xdotool), as a user types them; what the user would hear comes back as text.

Orca runs without sound and without braille: its speech server is left unset, so it speaks to
nobody and only logs what it would say. It is started through its module rather than its launcher
script, for two reasons: the file is then written a line at a time, so a test reads each utterance
as it is made; and Orca's launcher refuses to start while any other `orca` process of the same user
runs on the machine, whatever its desktop, which would tie the tests to what else runs beside them.
Ours lives only on the desktop's private buses and display.

    with HeardDesktop() as heard:
        app = heard.launch(executable)
        ...
        mark = heard.orca.mark()
        heard.press("space")
        heard.orca.wait_said("Session active", since=mark)

Run with /usr/bin/python3, which has dbus, dbusmock and the AT-SPI client. When this file is run
as a script, it is the Orca process itself (see `run_orca`).
"""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "Smoke"))

from tarnel_desktop import PATIENCE_SECONDS, POLL_SECONDS, Application, Desktop, wait_until  # noqa: E402

A11Y_BUS_NAME = "org.a11y.Bus"
# The C locale, so that times read the same on every machine; motion off, so that nothing waits on
# an animation; the bridge on without asking the desktop's settings, as a running screen reader
# would have it.
APP_ENVIRONMENT = {
    "LANG": "C.UTF-8",
    "LC_ALL": "C.UTF-8",
    "TARNEL_REDUCE_MOTION": "1",
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
}
# The panel opens below an item at the top of the screen.
ANCHOR = (600, 12)
# Orca's line once it listens to the desktop's events.
ORCA_LISTENING = "ORCA: Starting registry"
# What Orca says on its own start; an application window it finds already focused follows.
ORCA_ON = "Screen reader on."
# A line of the debug file: "SPEECH OUTPUT: 'text'" then, for some, the voice's name and settings.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\s*(?:\{.*\}|ACSS.*)?$")


def utterances(lines):
    """What Orca said in these lines of its debug file, in order."""
    said = []
    for line in lines:
        match = SPOKEN.search(line)
        if match:
            said.append(match.group(1).strip())
    return said


class Orca:
    """Orca on a desktop. `mark()` notes how much was said so far; `said(since=mark)` is what was
    said after it, and `wait_said` waits for a fragment to be among it."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.debug_path = os.path.join(desktop.folder, "orca-debug.log")
        self.prefs = os.path.join(desktop.folder, "orca-prefs")
        self.process = None

    def start(self):
        os.makedirs(self.prefs, exist_ok=True)
        env = self.desktop.environment()
        # Orca turns the desktop's accessibility setting on as it starts; kept in memory, that
        # asks no settings service for it.
        env["GSETTINGS_BACKEND"] = "memory"
        log = open(os.path.join(self.desktop.folder, "orca.out"), "wb")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.abspath(__file__), self.debug_path, self.prefs], env=env,
            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        wait_until(lambda: self.process.poll() is not None or ORCA_LISTENING in self.log(),
                   "Orca to listen to the desktop")
        if self.process.poll() is not None:
            raise RuntimeError("Orca ended as it started: " + self.log()[-2000:])

    def stop(self):
        """Ends Orca by its pid: asked first, then killed, since a busy Orca answers a signal only
        when its event loop next comes back to Python."""
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def log(self):
        try:
            with open(self.debug_path, errors="replace") as text:
                return text.read()
        except FileNotFoundError:
            return ""

    def said(self, since=0):
        """Every utterance after the first `since`."""
        return utterances(self.log().splitlines())[since:]

    def mark(self):
        return len(self.said())

    def wait_said(self, fragment, since=0, patience=PATIENCE_SECONDS):
        """Until an utterance after `since` holds `fragment`; the utterances said since then. The
        failure lists what was said instead."""
        try:
            wait_until(lambda: any(fragment in line for line in self.said(since)),
                       f"Orca to say {fragment!r}", patience)
        except TimeoutError:
            raise AssertionError(f"Orca never said {fragment!r}; it said {self.said(since)!r}") \
                from None
        return self.said(since)

    def wait_quiet(self, seconds=1.5):
        """Until Orca has said nothing new for `seconds`: what a key caused is then all said."""
        last = self.mark()
        quiet_since = time.monotonic()
        deadline = quiet_since + PATIENCE_SECONDS
        while time.monotonic() - quiet_since < seconds:
            if time.monotonic() > deadline:
                raise TimeoutError("Orca never fell quiet")
            time.sleep(POLL_SECONDS)
            now = self.mark()
            if now != last:
                last = now
                quiet_since = time.monotonic()


def start_accessibility_bus(desktop):
    """As on a desktop: the launcher owns org.a11y.Bus on the session bus and starts the
    accessibility bus and its registry, where the application's bridge and a reader meet."""
    desktop.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                  log_name="at-spi-bus-launcher.log")
    wait_until(lambda: desktop.has_name("session", A11Y_BUS_NAME),
               A11Y_BUS_NAME + " on the session bus")


class HeardDesktop:
    """A private desktop (tarnel_desktop.Desktop) with the accessibility bus, a window manager and
    Orca listening. One serves every case of a test process; `launch` starts the application on
    it."""

    def __init__(self, **desktop_arguments):
        self.desktop = Desktop(**desktop_arguments)
        self.orca = None

    def __enter__(self):
        self.desktop.__enter__()
        try:
            start_accessibility_bus(self.desktop)
            # Keyboard focus follows the active window, which a window manager gives.
            self.desktop.start_window_manager()
            self.orca = Orca(self.desktop)
            self.orca.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.orca:
            self.orca.stop()
        self.desktop.stop()

    def launch(self, executable, extra_environment=None):
        """The application started on this desktop and serving; its `Application`."""
        env = dict(APP_ENVIRONMENT)
        env.update(extra_environment or {})
        app = Application(self.desktop, executable, extra_environment=env)
        if not app.wait_started():
            raise RuntimeError("the application ended as it started: " + app.log())
        return app

    def open_panel(self, app):
        """Opens the panel from the tray item, as a click does; Orca then speaks the focused
        control."""
        app.item().Activate(*ANCHOR)
        wait_until(lambda: app.panel_shown(), "the panel on screen")

    def press(self, *keys):
        """Types each key (xdotool's names: "space", "Tab", "shift+Tab", "Up", "KP_Enter")."""
        for key in keys:
            self.desktop.x("key", key)


def run_orca(debug_path, prefs):
    """Runs Orca itself: its debug file written a line at a time at the level that holds every
    utterance, no speech server (it logs what it would say), no braille, its preferences in a
    folder of the test's own."""
    sys.path.insert(1, "/usr/lib/python3/dist-packages")
    from orca import debug
    debug.debugLevel = debug.LEVEL_INFO
    debug.debugFile = open(debug_path, "w", buffering=1)
    from orca import settings
    settings.speechServerFactory = ""
    settings.speechFactoryModules = []
    settings.enableBraille = False
    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(prefs, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(run_orca(sys.argv[1], sys.argv[2]))
