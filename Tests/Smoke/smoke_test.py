"""The built tarnel on a private desktop, driven as a user and the desktop would drive it: the tray
watcher, the item's Activate, Return in the open panel, the global shortcut through XTEST, the
settings opened from the panel's gear, a second start, SIGTERM, and starts without a tray (from a
terminal and from the desktop's launcher), without a display, without system services and with a
damaged defaults file. Its standard error holds its own log and nothing else.

    /usr/bin/python3 Tests/Smoke/smoke_test.py <path of tarnel> [unittest arguments]
"""

import os
import stat
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tarnel_desktop import PATIENCE_SECONDS, Application, Desktop, wait_until  # noqa: E402

EXECUTABLE = None
APP_NAME = "Tarnel"
# The panel opens below an item at the top of the screen.
ANCHOR = (600, 12)
SHORTCUT = "ctrl+alt+super+w"
# What the desktop entry starts the application with.
LAUNCHER_ARGUMENT = "--from-launcher"
NOTIFICATIONS_NAME = "org.freedesktop.Notifications"
NOTIFICATIONS_PATH = "/org/freedesktop/Notifications"
# The private desktop's screen, and the margin the panel keeps from its sides.
SCREEN_WIDTH = 1280
SCREEN_MARGIN = 8
# What a process maps once it has loaded a graphics driver: a vendor's OpenGL library behind the
# dispatch libraries Qt links (libGLX, libEGL), and Mesa's drivers with the LLVM they compile
# shaders with.
GRAPHICS_DRIVER_FILES = ("libGLX_", "libEGL_", "/dri/", "libLLVM", "libgallium")
# Without a journal listening, the application's log goes to its standard error.
JOURNAL_SOCKET = "/run/systemd/journal/socket"


def sockets_below(folder):
    found = []
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if stat.S_ISSOCK(os.lstat(path).st_mode):
                found.append(path)
    return found


class SmokeCase(unittest.TestCase):
    maxDiff = None
    tray = True
    services = True
    onboarded = True

    def setUp(self):
        self.desktop = Desktop(tray=self.tray, services=self.services, onboarded=self.onboarded)
        self.desktop.__enter__()
        self.addCleanup(self.desktop.stop)
        self.apps = []

    def launch(self, name="tarnel", arguments=()):
        app = Application(self.desktop, EXECUTABLE, name, arguments=arguments)
        self.apps.append(app)
        # Its standard error holds its own log alone, judged once it has gone, however it ended.
        self.addCleanup(lambda: self.assertEqual(app.foreign_lines(), []))
        self.addCleanup(app.ensure_gone)
        return app

    def wait_running(self, app):
        self.assertTrue(app.wait_started(), app.log())

    def wait_registered(self):
        wait_until(lambda: ["/StatusNotifierItem"] in self.desktop.registered_items(),
                   "the item's registration with the watcher")

    def panel_shown(self, app):
        return app.panel_shown()

    def activate(self, app):
        app.item().Activate(*ANCHOR)

    def assert_log_mentions(self, app, fragment):
        if os.path.exists(JOURNAL_SOCKET):
            self.skipTest("a journal listens on this machine, so the log does not reach stderr")
        app.wait_for_log(fragment)

    def assert_exits_holding_nothing(self, app):
        self.assertEqual(app.terminate(), 0, app.log())
        self.assertEqual(sockets_below(self.desktop.runtime), [])
        self.assertEqual(sockets_below(self.desktop.data_home), [])
        if self.services:
            self.assertEqual(self.desktop.logind_inhibitors(), [])
            taken, released = self.desktop.inhibit_calls()
            self.assertEqual(len(taken), len(released))


class OnAFullDesktop(SmokeCase):
    def idle_sleep_blocks(self):
        # The sleep watcher's delay inhibitor stays for the whole run; only this one follows
        # the session.
        return [entry for entry in self.desktop.logind_inhibitors()
                if entry[0] == "idle:sleep" and entry[1] == APP_NAME and entry[3] == "block"]

    def held(self):
        taken, released = self.desktop.inhibit_calls()
        return len(taken) > len(released) and len(self.idle_sleep_blocks()) == 1

    def released(self):
        taken, released = self.desktop.inhibit_calls()
        return len(taken) == len(released) and not self.idle_sleep_blocks()

    def test_item_panel_shortcut_and_termination(self):
        app = self.launch()
        self.wait_registered()
        self.wait_running(app)
        self.assertFalse(self.panel_shown(app))

        self.activate(app)
        wait_until(lambda: self.panel_shown(app), "the panel to open")
        # Return presses the panel's primary action, which starts a session.
        self.desktop.x("key", "Return")
        wait_until(self.held, "the inhibitions of the session started from the panel")
        self.activate(app)
        wait_until(lambda: not self.panel_shown(app), "the panel to close")

        # The main loop has answered the item, so the shortcut is grabbed by now.
        self.desktop.x("key", SHORTCUT)
        wait_until(self.released, "the inhibitions to go with the session")

        # The panel's gear opens the settings in the panel's place; Tab takes the keyboard to it
        # from the primary action.
        self.activate(app)
        wait_until(lambda: self.panel_shown(app), "the panel to open")
        self.desktop.x("key", "Tab", "space")
        wait_until(lambda: self.desktop.x("search", "--onlyvisible", "--name", "Settings"),
                   "the settings window")

        # Quitting during a session ends it and lets go of everything.
        self.desktop.x("key", SHORTCUT)
        wait_until(self.held, "the inhibitions of the session started by the shortcut")
        self.assert_exits_holding_nothing(app)

    def test_the_drawn_panel_loads_no_graphics_driver(self):
        # A graphics driver costs a laptop tens of megabytes once loaded, and its first use makes
        # the first opening slow; the panel's few flat layers need none.
        app = self.launch()
        self.wait_registered()
        self.wait_running(app)
        self.activate(app)
        wait_until(lambda: self.panel_shown(app), "the panel to open")
        # Return reaches the panel after the window's exposure, which drew it.
        self.desktop.x("key", "Return")
        wait_until(self.held, "the session started from the drawn panel")
        with open(f"/proc/{app.pid}/maps") as maps:
            loaded = {line.split()[-1] for line in maps if "/" in line}
        self.assertEqual([path for path in sorted(loaded)
                          if any(part in path for part in GRAPHICS_DRIVER_FILES)], [])
        self.assert_exits_holding_nothing(app)

    def test_a_second_start_opens_the_first_ones_panel(self):
        first = self.launch("first")
        self.wait_running(first)
        second = self.launch("second")
        self.assertEqual(second.wait_exit(), 0, second.log())
        wait_until(lambda: self.panel_shown(first), "the first instance's panel")
        self.assertIsNone(first.process.poll())
        self.assert_exits_holding_nothing(first)

    def defaults_folder(self):
        return os.path.join(self.desktop.config_home, APP_NAME)

    def defaults_bytes(self):
        with open(os.path.join(self.defaults_folder(), "defaults.json"), "rb") as defaults:
            return defaults.read()

    def test_a_damaged_defaults_file_gives_the_defaults(self):
        self.desktop.write_defaults('{"sessionPreferences": {"mode": ')
        app = self.launch()
        self.wait_registered()
        self.wait_running(app)
        self.assert_log_mentions(app, "Préférences illisibles")
        self.assert_exits_holding_nothing(app)

    def test_a_start_leaves_a_damaged_defaults_file_byte_for_byte(self):
        # One trailing comma: every setting of the user's is still there for them to mend.
        self.desktop.write_defaults('{"didFinishOnboarding": true, "playsHeatAlarm": false,}\n')
        before = self.defaults_bytes()
        app = self.launch()
        self.wait_registered()
        self.wait_running(app)
        # The shortcut is grabbed by now, its first entry kept in memory only.
        self.activate(app)
        wait_until(lambda: self.panel_shown(app), "the panel to open")
        self.assert_exits_holding_nothing(app)
        self.assertEqual(self.defaults_bytes(), before)
        self.assertEqual(sorted(os.listdir(self.defaults_folder())), ["defaults.json"])


class OnAFirstLaunch(SmokeCase):
    onboarded = False

    def test_shows_the_first_run_window_beside_its_item(self):
        app = self.launch()
        self.wait_registered()
        self.wait_running(app)
        wait_until(lambda: self.desktop.x("search", "--onlyvisible", "--name",
                                          "Welcome to Tarnel").split(),
                   "the first-run window")
        self.assert_exits_holding_nothing(app)


class WithoutATray(SmokeCase):
    tray = False

    def notices(self):
        """The summaries and bodies of the notifications posted so far."""
        return [(str(args[3]), str(args[4])) for args in self.desktop.calls(
            "session", NOTIFICATIONS_NAME, NOTIFICATIONS_PATH, "Notify")]

    def test_starts_and_says_the_tray_is_missing(self):
        app = self.launch()
        self.wait_running(app)
        self.assert_log_mentions(app, "org.kde.StatusNotifierWatcher")
        # Started at login or from a terminal: nothing opens, nothing is said.
        self.assertFalse(self.panel_shown(app))
        self.assertEqual(self.notices(), [])
        self.assert_exits_holding_nothing(app)

    def test_a_start_from_the_launcher_opens_the_panel_where_the_tray_would_be(self):
        app = self.launch(arguments=[LAUNCHER_ARGUMENT])
        self.wait_running(app)
        window = wait_until(lambda: (self.desktop.visible_windows(app.pid) or [None])[0],
                            "the panel to open")
        # No bar leaves anything out of the screen: the tray's corner is its top right.
        x, y, width, _ = self.desktop.geometry(window)
        self.assertEqual((x + width, y), (SCREEN_WIDTH - SCREEN_MARGIN, 0))
        wait_until(self.notices, "the notice that there is no tray")
        self.assertEqual(self.notices(), [(APP_NAME + " has no icon in this desktop",
                                           "This desktop shows no tray. To open the panel again, "
                                           "start " + APP_NAME + " again.")])

        # As the notice says, starting again opens the panel again; it is said only once.
        self.desktop.x("key", "Escape")
        wait_until(lambda: not self.panel_shown(app), "the panel to close")
        again = self.launch("again", arguments=[LAUNCHER_ARGUMENT])
        self.assertEqual(again.wait_exit(), 0, again.log())
        wait_until(lambda: self.panel_shown(app), "the panel to open again")
        self.assertEqual(len(self.notices()), 1)
        self.assert_exits_holding_nothing(app)


    def test_a_start_from_the_launcher_after_one_at_login_says_the_tray_is_missing(self):
        """Started at login, then from the launcher: that start finds the running application,
        which opens its panel and says, once in the run, that there is no tray."""
        app = self.launch()
        self.wait_running(app)
        for start in ("again", "onceMore"):
            later = self.launch(start, arguments=[LAUNCHER_ARGUMENT])
            self.assertEqual(later.wait_exit(), 0, later.log())
            wait_until(lambda: self.panel_shown(app), "the panel to open from the " + start)
            wait_until(self.notices, "the notice that there is no tray")
            self.desktop.x("key", "Escape")
            wait_until(lambda: not self.panel_shown(app), "the panel to close")
        self.assertEqual(self.notices(), [(APP_NAME + " has no icon in this desktop",
                                           "This desktop shows no tray. To open the panel again, "
                                           "start " + APP_NAME + " again.")])
        self.assert_exits_holding_nothing(app)


class WithoutADisplay(SmokeCase):
    def test_says_what_it_needs_in_one_line_and_exits_with_status_1(self):
        unused = next(number for number in range(900, 1000)
                      if not os.path.exists(f"/tmp/.X11-unix/X{number}"))
        cases = (
            ("noDisplaySet", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set."),
            ("displayNotThere", {"DISPLAY": f":{unused}"},
             f"the display :{unused} cannot be opened."),
        )
        for name, display, reason in cases:
            with self.subTest(name):
                environment = {key: value for key, value in self.desktop.environment().items()
                               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE")}
                environment.update(display)
                run = subprocess.run([EXECUTABLE], env=environment, capture_output=True,
                                     text=True, timeout=PATIENCE_SECONDS, check=False)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr, APP_NAME + " needs a graphical desktop session "
                                 "(X11 or Wayland), and " + reason + "\n")


class WithoutSystemServices(SmokeCase):
    services = False

    def test_starts_says_what_is_missing_and_still_runs_a_session(self):
        app = self.launch()
        self.wait_registered()
        self.wait_running(app)
        for service in ("org.freedesktop.login1", "org.freedesktop.UPower",
                        "org.freedesktop.Notifications"):
            self.assert_log_mentions(app, service)
        # Once the main loop has answered the item, the shortcut is grabbed.
        self.activate(app)
        wait_until(lambda: self.panel_shown(app), "the panel to open")
        self.desktop.x("key", SHORTCUT)
        # The session asks for its inhibition, which nobody is there to give.
        self.assert_log_mentions(app, "Inhibition de la veille du système")
        self.assert_exits_holding_nothing(app)


if __name__ == "__main__":
    EXECUTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
