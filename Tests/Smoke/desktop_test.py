"""The built tarnel among the parts of real desktops, driven as a user drives it and looked at from
outside, as the user sees it: a dense screen at a scale of 2 and 1.5, a window manager (openbox),
compositors (picom with its shipped shadows, xcompmgr), a tray bar that draws the item's pixmaps
(gtk-sni-tray-standalone) dark and light. What the screen shows is read from the X server by
screen-watch (Tests/Smoke/screen-watch.c).

    /usr/bin/python3 Tests/Smoke/desktop_test.py <tarnel> <screen-watch> [unittest arguments]

With TARNEL_DESKTOP_GRABS naming a folder, the grabs the tests judge are written there as PNG
files, for a person to look at.
"""

import os
import signal
import struct
import subprocess
import sys
import time
import unittest
import zlib

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from slow_link import SlowLink  # noqa: E402
from tarnel_desktop import Application, Desktop, wait_until  # noqa: E402

EXECUTABLE = None
SCREEN_WATCH = None
GRABS = os.environ.get("TARNEL_DESKTOP_GRABS")

# The desktop's one colour, which no part of the panel has: whatever shows it shows the desktop.
DESKTOP_COLOUR = (0x40, 0x80, 0xC0)
SHORTCUT = "ctrl+alt+super+w"
# The card is 340 wide and keeps 8 from the sides of the screen's available area, in Qt's
# coordinates, which a scale multiplies.
CARD_WIDTH = 340
SCREEN_MARGIN = 8
# One X server pixel either way: a scale of 1.5 rounds half pixels.
ROUNDING = 1
# The brightest channel of what counts as black: the card's darkest colour is far above it.
BLACK = 4
# How long a closing is watched after the window has gone: a window manager's frame left behind
# shows within a few frames.
AFTER_CLOSING_SECONDS = 0.3
# With a compositor, the margins of the panel's window that hold its own shadow, in Qt's
# coordinates: left, top, right, bottom.
SHADOW_MARGINS = (20, 8, 20, 36)
# Columns of the bar's colour that end an icon: the space the bar leaves between icons is wider.
ITEM_GAP = 3
# WCAG's least contrast for the parts of a graphic a user must see.
READABLE_CONTRAST = 3.0


def inside_margins(geometry, scale):
    """What the panel's window of `geometry` holds inside its shadow's margins at `scale`."""
    x, y, width, height = geometry
    left, top, right, bottom = (margin * scale for margin in SHADOW_MARGINS)
    return (x + left, y + top, width - left - right, height - top - bottom)


def luminance(rgb):
    """WCAG relative luminance of an sRGB colour of 0-255 channels."""
    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in rgb)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def hex_colour(text):
    value = int(text, 16)
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


class Grab:
    """A rectangle of the screen as the X server shows it."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def pixels(self):
        return [self.pixel(x, y) for y in range(self.height) for x in range(self.width)]

    def save(self, name):
        """Writes the grab as a PNG into TARNEL_DESKTOP_GRABS, when it is set."""
        if not GRABS:
            return
        os.makedirs(GRABS, exist_ok=True)
        rows = b"".join(b"\0" + self.rgb[3 * self.width * y:3 * self.width * (y + 1)]
                        for y in range(self.height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        with open(os.path.join(GRABS, name + ".png"), "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n"
                      + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0,
                                                   0))
                      + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def on_screen(desktop, rect):
    """The part of `rect` on the screen."""
    screen_width, screen_height = (int(size) for size in desktop.screen.split("x")[:2])
    x, y, width, height = rect
    left, top = max(x, 0), max(y, 0)
    return (left, top, min(x + width, screen_width) - left, min(y + height, screen_height) - top)


def grab(desktop, rect):
    x, y, width, height = on_screen(desktop, rect)
    output = subprocess.run([SCREEN_WATCH, "grab", str(x), str(y), str(width), str(height)],
                            env=desktop.environment(), capture_output=True, check=True).stdout
    header, _, rest = output.partition(b"\n255\n")
    _, size = header.split(b"\n", 1)
    grabbed_width, grabbed_height = (int(number) for number in size.split())
    return Grab(grabbed_width, grabbed_height, rest)


class RegionWatch:
    """screen-watch reading a grid of points of a rectangle over and over, from `start()` to
    `stop()`; `frames` are the grids it saw, each a list of (r, g, b)."""

    def __init__(self, desktop, rect):
        x, y, width, height = on_screen(desktop, rect)
        self.process = subprocess.Popen(
            [SCREEN_WATCH, "region", str(x), str(y), str(width), str(height)],
            env=desktop.environment(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("screen-watch did not start")
        self.frames = []

    def stop(self):
        self.process.stdin.close()
        for line in self.process.stdout.read().splitlines():
            if not line.startswith("end"):
                self.frames.append([hex_colour(point) for point in line.split()[1:]])
        self.process.wait()
        self.process.stdout.close()


def desktop_entry_value(key):
    """A value of the build's desktop entry, beside the application."""
    with open(os.path.join(os.path.dirname(EXECUTABLE), "com.vornstead.app.desktop")) as entry:
        for line in entry:
            if line.startswith(key + "="):
                return line.strip().split("=", 1)[1]
    return None


def selection_owner(desktop, name):
    return int(desktop.run(SCREEN_WATCH, "owner", name).strip() or 0)


class DesktopCase(unittest.TestCase):
    maxDiff = None
    """A private desktop of one colour, with the parts a case asks for."""

    screen = "1280x800x24"
    tray = True
    onboarded = True

    def setUp(self):
        self.desktop = Desktop(tray=self.tray, onboarded=self.onboarded, screen=self.screen)
        self.desktop.__enter__()
        self.addCleanup(self.desktop.stop)
        red, green, blue = DESKTOP_COLOUR
        self.desktop.run(SCREEN_WATCH, "background", f"{red:02x}{green:02x}{blue:02x}")

    def launch(self, name="tarnel", environment=None, arguments=()):
        app = Application(self.desktop, EXECUTABLE, name, extra_environment=environment,
                          arguments=list(arguments))
        # Its standard error holds its own log alone, judged once it has gone, however it ended.
        self.addCleanup(lambda: self.assertEqual(app.foreign_lines(), []))
        self.addCleanup(app.ensure_gone)
        self.assertTrue(app.wait_started(), app.log())
        return app

    def start_again(self, name, environment=None):
        """A later start, which opens the running application's panel and exits."""
        later = Application(self.desktop, EXECUTABLE, name, extra_environment=environment)
        self.addCleanup(lambda: self.assertEqual(later.foreign_lines(), []))
        self.addCleanup(later.ensure_gone)
        self.assertEqual(later.wait_exit(), 0, later.log())

    def start_tray_bar(self, colour, size, log_name):
        """gtk-sni-tray-standalone as a bar of `colour` at the top of the screen with its own tray
        watcher, once the watcher is there and the bar is drawn. Its host can ask to register
        before its own watcher holds the name, and then exits (seen on a loaded machine): a bar
        gone before it is drawn is started again."""
        screen_width = int(self.desktop.screen.split("x")[0])
        for attempt in range(3):
            name = log_name if attempt == 0 else f"{log_name}-again{attempt}"
            host = self.desktop.spawn(["gtk-sni-tray-standalone", "--top", "--size", str(size),
                                       "--color", "#" + colour, "--watcher"],
                                      log_name=name + ".log")
            wait_until(lambda: host.poll() is not None or (
                self.desktop.has_name("session", "org.kde.StatusNotifierWatcher")
                and grab(self.desktop, (screen_width - 1, size // 2, 1, 1)).pixel(0, 0)
                == hex_colour(colour)), "the tray bar drawn and its watcher")
            if host.poll() is None:
                return host
        self.fail("the tray bar exited as it started, three times")

    def start_compositor(self, argv):
        self.desktop.spawn(argv, log_name=os.path.basename(argv[0]) + ".log")
        wait_until(lambda: selection_owner(self.desktop, "_NET_WM_CM_S0"),
                   argv[0] + " to composite the screen")

    def card(self, window, scale=1):
        """The card inside the panel's window: with a compositor the window has transparent
        margins around it."""
        geometry = self.desktop.geometry(window)
        if not selection_owner(self.desktop, "_NET_WM_CM_S0"):
            return geometry
        return inside_margins(geometry, scale)

    def panel_window(self, app):
        return wait_until(lambda: (self.desktop.visible_windows(app.pid) or [None])[0],
                          "the panel on the screen")

    def open_panel(self, app, point):
        app.item().Activate(*point)
        return self.panel_window(app)

    def close_panel(self, app):
        self.desktop.x("key", "Escape")
        wait_until(lambda: not app.panel_shown(), "the panel to close")

    def wait_drawn(self, rect):
        """Until the middle of `rect` shows nothing of the desktop. The card's glow breathes, so
        the panel is never still for long."""
        x, y, width, height = rect
        middle = (x + width // 4, y + height // 4, width // 2, height // 2)
        wait_until(lambda: DESKTOP_COLOUR not in grab(self.desktop, middle).pixels(),
                   "the panel drawn")


class AtAnyScale(DesktopCase):
    """A tray host gives its point in the X server's pixels, whatever Qt's scale: the panel hangs
    under it, keeps its margins at both ends of the screen and opens in the tray's corner without
    one, at a scale set through Qt and one Qt takes from the X resources. No compositor runs, so
    the panel's window is its card."""

    screen = "2880x1800x24"
    width = 2880
    # The tray host is the tray's watcher.
    tray = False
    # A bar at the top of the screen, 28 pixels tall, as common desktop bars are.
    bar = 28
    # (name, scale, environment, X resources)
    cases = (
        ("qtScaleFactor2", 2.0, {"QT_SCALE_FACTOR": "2"}, None),
        ("qtScaleFactor1_5", 1.5, {"QT_SCALE_FACTOR": "1.5"}, None),
        ("xftDpi192", 2.0, {}, "Xft.dpi: 192\n"),
        ("xftDpi144", 1.5, {}, "Xft.dpi: 144\n"),
    )

    def setUp(self):
        super().setUp()
        self.desktop.start_window_manager()
        self.start_tray_bar("303030", self.bar, "tray")
        wait_until(lambda: f"= 0, {self.bar}," in self.desktop.run("xprop", "-root",
                                                                      "_NET_WORKAREA"),
                   "the bar's strut in the work area")

    def card_at(self, app, point):
        return self.desktop.geometry(self.open_panel(app, point))

    def check_scale(self, name, scale, environment):
        app = self.launch(name, environment)
        try:
            # No point from a tray yet: a later start opens the panel in the tray's corner.
            self.start_again(name + "-again", environment)
            x, y, width, _ = self.desktop.geometry(self.panel_window(app))
            self.assertAlmostEqual(width, CARD_WIDTH * scale, delta=ROUNDING)
            self.assertAlmostEqual(x + width, self.width - SCREEN_MARGIN * scale, delta=ROUNDING)
            self.assertAlmostEqual(y, self.bar, delta=ROUNDING)
            self.close_panel(app)

            # Left of the screen's middle, in the bar: centred under the point, below the bar.
            x, y, width, height = self.card_at(app, (1000, 13))
            self.assertAlmostEqual(x + width / 2, 1000, delta=2 * ROUNDING)
            self.assertAlmostEqual(y, self.bar, delta=ROUNDING)
            self.wait_drawn((x, y, width, height))
            grab(self.desktop, (x - 40, 0, width + 80, y + height + 40)).save("panel-" + name)
            self.close_panel(app)

            # At both ends of the bar the card keeps its margin from the edge.
            x, _, width, _ = self.card_at(app, (20, 13))
            self.assertAlmostEqual(x, SCREEN_MARGIN * scale, delta=ROUNDING)
            self.close_panel(app)
            x, _, width, _ = self.card_at(app, (self.width - 10, 13))
            self.assertAlmostEqual(x + width, self.width - SCREEN_MARGIN * scale, delta=ROUNDING)
            self.close_panel(app)
        finally:
            app.terminate()

    def test_the_panel_hangs_under_the_hosts_point_at_every_scale(self):
        for name, scale, environment, resources in self.cases:
            with self.subTest(name):
                if resources:
                    subprocess.run(["xrdb", "-merge"], input=resources, text=True,
                                   env=self.desktop.environment(), check=True)
                try:
                    self.check_scale(name, scale, environment)
                finally:
                    if resources:
                        subprocess.run(["xrdb", "-remove"], env=self.desktop.environment(),
                                       check=True)


class ShownWholeGoneCleanly(DesktopCase):
    """Under a window manager, with and without a compositor: a closing shows the card, then the
    desktop, never black; and the first frame of a newly made window is the finished panel."""

    compositors = (
        ("noCompositor", None),
        ("picom", ["picom", "--config", "/dev/null", "--backend", "xrender"]),
        ("xcompmgr", ["xcompmgr"]),
    )

    def close(self, app, how):
        if how == "escape":
            self.desktop.x("key", "Escape")
        elif how == "secondActivation":
            app.item().Activate(600, 12)
        else:
            # A click in another window takes the keyboard from the panel.
            self.desktop.x("mousemove", "120", "700", "click", "1")
        wait_until(lambda: not app.panel_shown(), "the panel to close by " + how)

    def black_frames(self, frames):
        """The frames in which a point shows black where the card did not: no fade between the
        card and the desktop is black."""
        def black(colour):
            return max(colour) <= BLACK
        return [index for index, frame in enumerate(frames)
                if any(black(point) and not black(shown) for point, shown in zip(frame, frames[0]))]

    def with_compositor(self, argv):
        if argv is None:
            return None
        compositor = self.desktop.spawn(argv, log_name=os.path.basename(argv[0]) + ".log")
        wait_until(lambda: selection_owner(self.desktop, "_NET_WM_CM_S0"),
                   argv[0] + " to composite the screen")
        return compositor

    def stop_compositor(self, compositor):
        if compositor is not None:
            compositor.terminate()
            compositor.wait()
            wait_until(lambda: not selection_owner(self.desktop, "_NET_WM_CM_S0"),
                       "the compositor to leave the screen")

    def test_a_closing_shows_the_card_then_the_desktop(self):
        self.desktop.start_window_manager()
        self.desktop.spawn(["xmessage", "-geometry", "200x80+40+660", "elsewhere"])
        for compositor_name, argv in self.compositors:
            compositor = self.with_compositor(argv)
            app = self.launch(compositor_name)
            try:
                for how in ("escape", "secondActivation", "clickElsewhere"):
                    with self.subTest(compositor=compositor_name, closing=how):
                        rect = self.card(self.open_panel(app, (600, 12)))
                        self.wait_drawn(rect)
                        watch = RegionWatch(self.desktop, rect)
                        self.close(app, how)
                        wait_until(lambda: DESKTOP_COLOUR in grab(self.desktop, rect).pixels(),
                                   "the desktop where the panel was")
                        time.sleep(AFTER_CLOSING_SECONDS)
                        watch.stop()
                        self.assertEqual(self.black_frames(watch.frames), [],
                                         f"{len(watch.frames)} frames")
                        self.assertEqual(set(watch.frames[-1]), {DESKTOP_COLOUR})
            finally:
                app.terminate()
                self.stop_compositor(compositor)

    def test_the_first_frame_of_a_made_window_is_the_finished_panel(self):
        for compositor_name, argv in self.compositors:
            with self.subTest(compositor_name):
                compositor = self.with_compositor(argv)
                app = self.launch(compositor_name)
                try:
                    watch = subprocess.Popen([SCREEN_WATCH, "windows"],
                                             env=self.desktop.environment(),
                                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                             text=True)
                    self.assertEqual(watch.stdout.readline().strip(), "ready")
                    window = self.open_panel(app, (600, 12))
                    self.wait_drawn(self.card(window))
                    final = self.desktop.geometry(window)
                    watch.stdin.close()
                    events = [line.split() for line in watch.stdout.read().splitlines()]
                    watch.wait()
                    watch.stdout.close()
                    mapped = [event for event in events
                              if event[0] == "map" and int(event[1]) == int(window)]
                    self.assertEqual(len(mapped), 1, events)
                    # Shown at its final size: no later resize shows another panel first.
                    self.assertEqual((int(mapped[0][4]), int(mapped[0][5])), final[2:], events)
                finally:
                    app.terminate()
                    self.stop_compositor(compositor)


# The shadows of picom's shipped sample configuration (picom.sample.conf, installed as
# /etc/xdg/picom.conf): on for every window but the ones it excludes, among them windows that draw
# their own frame and say so with _GTK_FRAME_EXTENTS.
PICOM_SAMPLE_SHADOWS = """
shadow = true;
shadow-radius = 7;
shadow-offset-x = -7;
shadow-offset-y = -7;
shadow-exclude = [
  "name = 'Notification'",
  "class_g = 'Conky'",
  "class_g ?= 'Notify-osd'",
  "class_g = 'Cairo-clock'",
  "_GTK_FRAME_EXTENTS@:c"
];
backend = "xrender";
wintypes:
{
  tooltip = { fade = true; shadow = true; opacity = 0.75; focus = true; full-shadow = false; };
  dock = { shadow = false; clip-shadow-above = true; }
  dnd = { shadow = false; }
  popup_menu = { opacity = 0.8; }
  dropdown_menu = { opacity = 0.8; }
};
"""
# Around the window, wider than the sample's shadow reaches.
SHADOW_BAND = 24


class WithCompositors(DesktopCase):
    """The panel draws its own shadow inside its transparent margins and asks for none around it:
    with picom's shipped shadows, nothing is drawn around its window."""

    screen = "2880x1800x24"
    scales = (("scale1", 1, {}), ("scale2", 2, {"QT_SCALE_FACTOR": "2"}))

    def test_picoms_shipped_shadows_leave_the_panel_alone(self):
        self.desktop.start_window_manager()
        config = os.path.join(self.desktop.folder, "picom.conf")
        with open(config, "w") as out:
            out.write(PICOM_SAMPLE_SHADOWS)
        self.desktop.spawn(["picom", "--config", config], log_name="picom.log")
        wait_until(lambda: selection_owner(self.desktop, "_NET_WM_CM_S0"), "picom")
        for name, scale, environment in self.scales:
            with self.subTest(name):
                app = self.launch(name, environment)
                try:
                    # Low enough for the whole band around the window to be on the screen.
                    window = self.open_panel(app, (600, 100))
                    x, y, width, height = self.desktop.geometry(window)
                    self.wait_drawn(inside_margins((x, y, width, height), scale))
                    around = grab(self.desktop, (x - SHADOW_BAND, y - SHADOW_BAND,
                                                 width + 2 * SHADOW_BAND,
                                                 height + 2 * SHADOW_BAND))
                    around.save("shadow-" + name)
                    band = [around.pixel(column, row)
                            for row in range(around.height) for column in range(around.width)
                            if not (SHADOW_BAND <= column < SHADOW_BAND + width
                                    and SHADOW_BAND <= row < SHADOW_BAND + height)]
                    shaded = [pixel for pixel in band if pixel != DESKTOP_COLOUR]
                    self.assertEqual(len(shaded), 0, f"{len(shaded)} of {len(band)} shaded")
                    # What says so, in the X server's pixels.
                    left, top, right, bottom = SHADOW_MARGINS
                    self.assertEqual(self.desktop.window_property(window, "_GTK_FRAME_EXTENTS"),
                                     ", ".join(str(margin * scale)
                                               for margin in (left, right, top, bottom)))
                finally:
                    app.terminate()

    def test_a_breathing_panel_draws_without_waking_a_thread_per_core(self):
        """At scale 2 under a compositor every layer of the panel is a fill tall enough for Qt's
        raster engine to share among the global thread pool's threads; waking them on every step
        of the glow doubled the timer panel's CPU. The drawing keeps to one helper thread."""
        self.start_compositor(["picom", "--config", "/dev/null", "--backend", "xrender"])
        app = self.launch("scale2", {"QT_SCALE_FACTOR": "2"})
        try:
            x, y, width, height = self.card(self.open_panel(app, (600, 100)), scale=2)
            self.wait_drawn((x, y, width, height))
            # A running session, its countdown rolling, for a few of the glow's steps.
            self.desktop.x("key", "Return")
            time.sleep(2)
            pooled = []
            for task in os.listdir(f"/proc/{app.pid}/task"):
                try:
                    with open(f"/proc/{app.pid}/task/{task}/comm") as comm:
                        if comm.read().strip() == "Thread (pooled)":
                            pooled.append(task)
                except FileNotFoundError:
                    pass  # a thread that ended while we looked
            self.assertLessEqual(len(pooled), 1, f"pooled threads: {pooled}")
        finally:
            app.terminate()


class UnderThePointer(DesktopCase):
    """A button held down under the pointer shows its pressed shade for as long as it is held, not
    a shade from the first frames of the press."""

    # The panel's primary action, from the card's bottom-left corner: inside its fill, away from
    # its title.
    PRIMARY_ACTION = (32, 31)
    # The pressed primary action lays black at this opacity over its fill.
    PRESSED_OVERLAY = 0.14
    TOLERANCE = 3

    def test_a_held_button_shows_its_pressed_shade(self):
        app = self.launch()
        try:
            x, y, width, height = self.card(self.open_panel(app, (600, 12)))
            self.wait_drawn((x, y, width, height))
            point = (x + self.PRIMARY_ACTION[0], y + height - self.PRIMARY_ACTION[1])

            def colour():
                return grab(self.desktop, (point[0], point[1], 1, 1)).pixel(0, 0)

            fill = colour()
            pressed = tuple(round(channel * (1 - self.PRESSED_OVERLAY)) for channel in fill)
            self.desktop.x("mousemove", str(point[0]), str(point[1]))
            self.desktop.x("mousedown", "1")
            try:
                # The press eases in over a fraction of a second; a stale shade never arrives.
                wait_until(lambda: max(abs(a - b) for a, b in zip(colour(), pressed))
                           <= self.TOLERANCE,
                           f"the pressed shade {pressed} over the fill {fill}",
                           patience=3)
                time.sleep(0.5)
                held = colour()
                self.assertLessEqual(max(abs(a - b) for a, b in zip(held, pressed)),
                                     self.TOLERANCE, f"held {held}, pressed {pressed}")
            finally:
                # Let go away from the button, so that the press does not start a session.
                self.desktop.x("mousemove", "5", "700")
                self.desktop.x("mouseup", "1")
        finally:
            app.terminate()


class FromTheKeyboard(DesktopCase):
    """A key held on the panel's focused action acts once, however long the keyboard repeats it, as
    a held mouse button does; a key left down before the panel opens does not act in it."""

    # Longer than the X server's delay before it repeats a key (660 ms), and a few repeats more.
    HOLD_SECONDS = 1.5
    # Long enough for what a slow link held back to have reached the application.
    SETTLE_SECONDS = 2.5

    def test_a_held_key_on_the_primary_action_starts_one_session(self):
        self.hold_each_key_on_the_primary_action()

    def test_a_held_key_acts_once_over_a_slow_link(self):
        """Over ssh a repeat's release reaches the application on its own, and the press behind it
        later; a held key still starts one session."""
        link = SlowLink(self.desktop.display, release_delay=0.05)
        self.addCleanup(link.close)
        self.hold_each_key_on_the_primary_action(
            {"DISPLAY": link.display, "QT_XCB_NO_MITSHM": "1"})

    def test_an_escape_whose_release_was_sent_to_the_window_closes_no_later_opening(self):
        """`xdotool key --window` types into the window through XTEST while the window holds the
        keyboard and sends it the key's events once it does not: its Escape closed the panel, and
        the release, sent to the closed panel, left the key down in the X server, which repeats it
        to every window that takes the keyboard. Each later opening closed again at once."""
        self.desktop.run("xset", "r", "on")
        app = self.launch()
        window = self.open_panel(app, (600, 12))
        wait_until(lambda: self.desktop.x("getwindowfocus").strip() == window,
                   "the panel to hold the keyboard")
        # The two halves of xdotool's Escape, each as it goes out.
        self.desktop.x("keydown", "--window", window, "Escape")
        wait_until(lambda: not app.panel_shown(), "the Escape to close the panel")
        self.desktop.x("keyup", "--window", window, "Escape")
        self.addCleanup(self.desktop.x, "keyup", "Escape")
        for opening in ("first", "second"):
            with self.subTest(opening=opening):
                self.open_panel(app, (600, 12))
                time.sleep(self.HOLD_SECONDS)
                self.assertTrue(app.panel_shown())
                # The item's second click closes it.
                app.item().Activate(600, 12)
                wait_until(lambda: not app.panel_shown(), "the item to close the panel")
        app.terminate()

    def hold_each_key_on_the_primary_action(self, environment=None):
        self.desktop.run("xset", "r", "on")
        # Space clicks the focused start on its release, Return runs the panel's default action on
        # its press; the keyboard's repeats are releases and presses in between.
        for key in ("space", "Return"):
            with self.subTest(key=key):
                app = self.launch(name=f"tarnel-{key}", environment=environment)
                try:
                    self.open_panel(app, (600, 12))
                    at_rest = len(self.desktop.logind_inhibitors())
                    seen = [at_rest]

                    def watch(seconds):
                        until = time.monotonic() + seconds
                        while time.monotonic() < until:
                            held = len(self.desktop.logind_inhibitors())
                            if held != seen[-1]:
                                seen.append(held)
                            time.sleep(0.02)

                    self.desktop.x("keydown", key)
                    try:
                        watch(self.HOLD_SECONDS)
                    finally:
                        self.desktop.x("keyup", key)
                    watch(self.SETTLE_SECONDS)
                    self.assertEqual(seen, [at_rest, at_rest + 1],
                                     "the number of inhibitors logind held, as it changed")
                finally:
                    app.terminate()


class InWindowLists(DesktopCase):
    """Under a window manager, the panel is never in a task list or a pager, each time it opens,
    also when it opens again before the manager has dealt with its closing; the settings and
    first-run windows are ordinary windows."""

    # Openings in a row, each at once after the last closing.
    openings = 10
    # How long the window manager may take to settle the states of a window it has just shown.
    settling_seconds = 2
    skip_states = ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER")

    def states(self, window):
        return self.desktop.window_property(window, "_NET_WM_STATE") or ""

    def settled_hints(self, window):
        """The panel's states and types, once the states hold or a short patience has run out."""
        try:
            wait_until(lambda: all(state in self.states(window) for state in self.skip_states),
                       "the panel's states", patience=self.settling_seconds)
        except TimeoutError:
            pass
        return self.states(window), self.desktop.window_property(window, "_NET_WM_WINDOW_TYPE")

    def assert_out_of_lists(self, hints):
        states, types = hints
        for state in self.skip_states:
            self.assertIn(state, states)
        # Qt's own state for a window that stays on top, added to the panel's as it shows it.
        self.assertIn("_NET_WM_STATE_ABOVE", states)
        # A window without a type is a normal one.
        self.assertFalse((types or "_NET_WM_WINDOW_TYPE_NORMAL").startswith(
            "_NET_WM_WINDOW_TYPE_NORMAL"), types)

    def assert_each_opening_out_of_lists(self, app):
        for opening in range(1, self.openings + 1):
            with self.subTest(opening=opening):
                hints = self.settled_hints(self.open_panel(app, (600, 12)))
                # Closed before judging: a panel left open would be closed by the next opening.
                self.close_panel(app)
                self.assert_out_of_lists(hints)

    def test_the_panel_stays_out_of_task_lists_and_pagers(self):
        self.desktop.start_window_manager()
        app = self.launch()
        self.assert_each_opening_out_of_lists(app)
        app.terminate()

    def test_without_a_window_manager_the_panel_says_it_stays_out(self):
        """Task lists read the states the window itself holds when no manager keeps them."""
        app = self.launch()
        self.assert_each_opening_out_of_lists(app)
        app.terminate()

    def test_the_panel_stays_out_when_the_manager_sees_its_closing_late(self):
        """A window manager forgets a window's states when it deals with its withdrawal. One that
        lags (openbox on a loaded machine, here stopped) deals with a closing after the next
        opening has set the states again."""
        manager = self.desktop.start_window_manager()
        app = self.launch()
        self.assert_out_of_lists(self.settled_hints(self.open_panel(app, (600, 12))))
        manager.send_signal(signal.SIGSTOP)
        self.addCleanup(manager.send_signal, signal.SIGCONT)
        self.close_panel(app)
        # The item answers once the panel has asked for its window to be shown again.
        app.item().Activate(600, 12)
        manager.send_signal(signal.SIGCONT)
        self.assert_out_of_lists(self.settled_hints(self.panel_window(app)))
        app.terminate()

    def ordinary(self, window):
        self.assertNotIn("SKIP", self.states(window))
        types = self.desktop.window_property(window, "_NET_WM_WINDOW_TYPE")
        self.assertIn(types, (None, "_NET_WM_WINDOW_TYPE_NORMAL"))
        # GNOME ties the window to the desktop entry by the entry's StartupWMClass, which one of
        # the window's class names must be, and shows the entry's name and icon for it; title
        # bars (KWin's) show the window's own icon.
        self.assertIn(f'"{desktop_entry_value("StartupWMClass")}"',
                      self.desktop.window_property(window, "WM_CLASS") or "")
        self.assertIsNotNone(self.desktop.window_property(window, "_NET_WM_ICON"))

    def test_the_settings_and_first_run_windows_are_ordinary_windows(self):
        self.desktop.start_window_manager()
        self.desktop.write_defaults("{}\n")
        app = self.launch()
        with self.subTest("firstRun"):
            self.ordinary(wait_until(lambda: self.desktop.x(
                "search", "--onlyvisible", "--name", "Welcome to Tarnel").split(),
                "the first-run window")[0])
        with self.subTest("settings"):
            menu = dbus.Interface(self.desktop.bus("session").get_object(
                app.desktop.connection_of(app.pid), "/MenuBar"), "com.canonical.dbusmenu")
            # The menu's first entry: Settings.
            menu.Event(1, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
            self.ordinary(wait_until(lambda: self.desktop.x(
                "search", "--onlyvisible", "--name", "Settings").split(),
                "the settings window")[0])
        app.terminate()


class TrayIconCase(DesktopCase):
    """The item's icon as a tray host at the top of the screen draws it, and how much of it reads
    against the host's bar."""

    tray = False
    bar = 28
    # At least an eighth of the square of the icon's width reads against the bar.
    readable_share = 1 / 8
    # Columns of the bar's colour inside one icon at the most (the mark's hole, its dot's ring).
    widest_gap = 3
    # Rows at the bar's edges, where a host may draw a border line, left out.
    edge = 2

    def icon(self, colour, differing_from=None):
        """The grab of the bar's icon, once it is drawn (and differs from `differing_from`) and
        two grabs agree."""
        inside = (self.edge, self.bar - 2 * self.edge)
        last = [None]

        def settled():
            columns = self.drawn_columns(colour)
            if not columns:
                return None
            # The first icon of the bar: the tray's first drawn columns, up to a wider gap.
            last_column = columns[0]
            for column in columns[1:]:
                if column - last_column > self.widest_gap + 1:
                    break
                last_column = column
            icon = grab(self.desktop, (columns[0], inside[0], last_column + 1 - columns[0],
                                       inside[1]))
            same = last[0] is not None and icon.rgb == last[0].rgb
            last[0] = icon
            if differing_from is not None and icon.rgb == differing_from.rgb:
                return None
            return icon if same else None
        return wait_until(settled, "the tray's icon drawn")

    def drawn_columns(self, colour):
        """The columns of the bar that show something other than the bar's colour."""
        bar_colour = hex_colour(colour)
        bar = grab(self.desktop, (0, self.edge, 1280, self.bar - 2 * self.edge))
        return [x for x in range(bar.width)
                if any(bar.pixel(x, y) != bar_colour for y in range(bar.height))]

    def readable(self, icon, colour):
        return sum(1 for pixel in icon.pixels() if contrast(pixel, hex_colour(colour))
                   >= READABLE_CONTRAST)


class OnTrayBars(TrayIconCase):
    """A tray host that draws the item's pixmaps (gtk-sni-tray-standalone), on a dark and a light
    bar: the mark reads against the bar idle and during a session, whether the desktop states no
    scheme, a dark one or a light one."""

    bars = (("darkBar", "303030"), ("lightBar", "f0f0f0"))
    schemes = (("noStatedScheme", {}), ("darkScheme", {"TARNEL_APPEARANCE": "dark"}),
               ("lightScheme", {"TARNEL_APPEARANCE": "light"}))

    def test_the_mark_reads_on_a_dark_and_a_light_bar(self):
        for bar_name, colour in self.bars:
            for scheme_name, environment in self.schemes:
                # A bar of its own for each start: gtk-sni-tray-standalone now and then brings an
                # item that has left back as a ghost when the next one registers.
                host = self.start_tray_bar(colour, self.bar, f"{bar_name}-{scheme_name}")
                app = self.launch(scheme_name, environment)
                try:
                    idle = self.icon(colour)
                    # The shortcut starts a session, which puts the dot in the mark.
                    self.desktop.x("key", SHORTCUT)
                    active = self.icon(colour, differing_from=idle)
                    for state, icon in (("idle", idle), ("active", active)):
                        with self.subTest(bar=bar_name, scheme=scheme_name, state=state):
                            icon.save(f"tray-{bar_name}-{scheme_name}-{state}")
                            self.assertGreaterEqual(self.readable(icon, colour),
                                                    self.readable_share * icon.width ** 2)
                finally:
                    app.terminate()
                    host.terminate()
                    host.wait()
                wait_until(lambda: not self.desktop.has_name("session",
                                                             "org.kde.StatusNotifierWatcher"),
                           "the tray to go")


class ClickedOnTheBar(TrayIconCase):
    """A click on the tray's item opens the panel and the next one closes it. Under a compositor
    the panel's window holds the card's shadow in transparent margins; the one above reaches over
    the bar's lower edge, the item's included: the item's second click there goes through it to
    the item, at every opening. openbox frames the window anew at each, and a frame takes the
    pointer where the window does only once told the window's shape changed."""

    screen = "2880x1800x24"
    # (name, whether picom runs, Qt's scale)
    cases = (("noCompositor", False, 1), ("picom", True, 1), ("picomAtScale2", True, 2))

    def click_twice(self, name, composited, scale):
        environment = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else None
        app = self.launch(name, environment)
        try:
            self.icon("303030")
            # Inside the bar's first icon, a quarter of the bar's height from its left edge, and
            # low in the bar, where the margin above the card reaches.
            item = (self.drawn_columns("303030")[0] + self.bar // 4, self.bar - self.edge - 1)
            self.desktop.x("mousemove", *map(str, item))
            for opening in ("first", "second"):
                self.desktop.x("click", "1")
                x, y, width, height = self.desktop.geometry(self.panel_window(app))
                if composited:
                    # Else this would not show what it is for.
                    self.assertTrue(x <= item[0] < x + width and y <= item[1] < y + height,
                                    f"the window {(x, y, width, height)} over the item at {item}")
                time.sleep(0.5)
                self.desktop.x("click", "1")
                wait_until(lambda: not app.panel_shown(),
                           f"the second click to close the {opening} opening")
                # Past the time in which a click still counts as the one that closed the panel.
                time.sleep(0.5)
        finally:
            app.terminate()

    def test_the_items_second_click_closes_the_panel(self):
        self.desktop.start_window_manager()
        for name, composited, scale in self.cases:
            with self.subTest(name):
                if composited and not selection_owner(self.desktop, "_NET_WM_CM_S0"):
                    self.start_compositor(["picom", "--config", "/dev/null", "--backend",
                                           "xrender"])
                # A bar of its own for each start: gtk-sni-tray-standalone now and then brings an
                # item that has left back as a ghost, beside the next one, when that registers.
                host = self.start_tray_bar("303030", self.bar, "bar-" + name)
                try:
                    self.click_twice(name, composited, scale)
                finally:
                    host.terminate()
                    host.wait()
                wait_until(lambda: not self.desktop.has_name("session",
                                                             "org.kde.StatusNotifierWatcher"),
                           "the tray to go")


class OnGnomeShell(unittest.TestCase):
    """GNOME Shell 43 with Debian's AppIndicator extension, its window manager and compositor, as
    its users have it, with the built application's item in its top bar: one shell for every
    case. The extension shows the item's menu on a primary click and calls the item only on a
    double click; the shell leaves the keyboard's focus where it was for a click on the empty
    desktop, and takes it with a grab for its overview."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(tray=False, screen="1920x1080x24", glx=True,
                              session_services=("ca.desrt.dconf",))
        cls.desktop.__enter__()
        cls.app = None
        try:
            cls.install_desktop_entry()
            cls.desktop.start_gnome_shell()
            cls.bar = cls.bar_rect()
            before = grab(cls.desktop, cls.bar)
            cls.app = Application(cls.desktop, EXECUTABLE, "tarnel")
            if not cls.app.wait_started():
                raise RuntimeError(cls.app.log())
            cls.item = cls.find_item(before)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        foreign = []
        if cls.app:
            cls.app.ensure_gone()
            foreign = cls.app.foreign_lines()
        cls.desktop.stop()
        # Its standard error holds its own log alone, as in every other case.
        if foreign:
            raise AssertionError("the application's standard error: " + "\n".join(foreign))

    @classmethod
    def install_desktop_entry(cls):
        """The build's desktop entry where the desktop finds the user's applications, running the
        built program: desktops pass over an entry whose program is not there."""
        folder = os.path.join(cls.desktop.data_home, "applications")
        os.makedirs(folder)
        name = "com.vornstead.app.desktop"
        with open(os.path.join(os.path.dirname(EXECUTABLE), name)) as built:
            lines = built.read().splitlines()
        with open(os.path.join(folder, name), "w") as out:
            for line in lines:
                if line.startswith("Exec="):
                    line = "Exec=" + EXECUTABLE + " " + line.split(" ", 1)[1]
                out.write(line + "\n")

    @classmethod
    def bar_rect(cls):
        """The top bar: what the work area leaves out above, once it leaves it out (the overview,
        which the shell opens with, leaves nothing out)."""
        def bar():
            line = cls.desktop.run("xprop", "-root", "_NET_WORKAREA")
            top = int(line.split("=")[1].split(",")[1]) if "=" in line else 0
            return (0, 0, 1920, top) if top > 0 else None
        return wait_until(bar, "the top bar in the work area")

    @classmethod
    def find_item(cls, before):
        """The middle of the item in the bar, once it is drawn there: the first run of columns in
        the right half that show something new: the clock in the middle ticks."""
        x, y, _, height = cls.bar

        def drawn():
            now = grab(cls.desktop, cls.bar)
            columns = [column for column in range(now.width // 2, now.width)
                       if any(now.pixel(column, row) != before.pixel(column, row)
                              for row in range(now.height))]
            if not columns:
                return None
            last = columns[0]
            for column in columns[1:]:
                if column - last > ITEM_GAP:
                    break
                last = column
            if last - columns[0] > height:
                return None
            return (x + (columns[0] + last) // 2, y + height // 2)
        return wait_until(drawn, "the item in the bar")

    def panel(self):
        return wait_until(lambda: (self.desktop.visible_windows(self.app.pid) or [None])[0],
                          "the panel on the screen")

    def closes(self, what):
        wait_until(lambda: not self.app.panel_shown(), "the panel to close by " + what)

    def open_panel(self):
        """A click on the item shows its menu; the menu's first entry opens the panel."""
        self.desktop.x("mousemove", *map(str, self.item), "click", "1")
        time.sleep(0.5)
        self.desktop.x("key", "Down", "Return")
        return self.panel()

    def test_one_click_on_the_item_leads_to_the_panel_under_the_bar_by_the_item(self):
        window = self.open_panel()
        x, y, width, _ = inside_margins(self.desktop.geometry(window), 1)
        self.assertAlmostEqual(y, self.bar[3], delta=ROUNDING)
        self.assertLessEqual(x, self.item[0])
        self.assertLessEqual(self.item[0], x + width)
        # Typed once the panel holds the keyboard, which the shell gives it a moment after mapping
        # it, as a user's Escape comes: sent before, on a busy machine, it went to the shell.
        wait_until(lambda: self.desktop.x("getwindowfocus").strip() == window,
                   "the panel to hold the keyboard")
        self.desktop.x("key", "Escape")
        self.closes("Escape")

    def test_a_click_on_the_empty_desktop_closes_the_panel(self):
        self.open_panel()
        self.desktop.x("mousemove", "300", "700", "click", "1")
        self.closes("a click on the desktop")

    def test_the_overview_closes_the_panel(self):
        self.open_panel()
        self.desktop.x("key", "super")
        try:
            self.closes("the overview")
        finally:
            self.desktop.set_overview(False)

    def test_the_shell_knows_the_windows_as_tarnels(self):
        """The shell gives the settings window the application of the desktop entry, as its dash,
        Alt+Tab and top bar show it. It tells its windows' applications to a desktop portal,
        whose name the test takes."""
        self.desktop.bus("session").request_name("org.freedesktop.impl.portal.desktop.gtk")
        menu = dbus.Interface(self.desktop.bus("session").get_object(
            self.desktop.connection_of(self.app.pid), "/MenuBar"), "com.canonical.dbusmenu")
        # The menu's second entry here: Settings.
        menu.Event(2, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
        introspect = dbus.Interface(self.desktop.bus("session").get_object(
            "org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect"),
            "org.gnome.Shell.Introspect")

        def settings_window():
            return next((window for window in introspect.GetWindows().values()
                         if str(window.get("title", "")) == "Settings"), None)
        window = wait_until(settings_window, "the settings window among the shell's")
        self.assertEqual(str(window["app-id"]), "com.vornstead.app.desktop")


# An xfce4-panel of one bar that holds only its tray: a first start of the panel asks how to set it
# up unless its settings are there already.
XFCE_PANEL_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="{dark}"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{size}"/>
      <property name="background-style" type="uint" value="1"/>
      <property name="background-rgba" type="array">
        <value type="double" value="{red}"/>
        <value type="double" value="{green}"/>
        <value type="double" value="{blue}"/>
        <value type="double" value="1"/>
      </property>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""
XFCONF_DAEMON = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"


class OnAnXfcePanel(TrayIconCase):
    """xfce4-panel draws the item's symbolic icon by its name, in its own text colour: dark on its
    light bar, light on its dark one. The mark and the dot read there too."""

    # (name, bar colour, whether the panel is in its dark mode)
    panels = (("darkPanel", "303030", True), ("lightPanel", "f0f0f0", False))

    def write_panel_settings(self, colour, dark):
        folder = os.path.join(self.desktop.config_home, "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(folder, exist_ok=True)
        red, green, blue = (channel / 255 for channel in hex_colour(colour))
        with open(os.path.join(folder, "xfce4-panel.xml"), "w") as out:
            out.write(XFCE_PANEL_SETTINGS.format(dark=str(dark).lower(), size=self.bar, red=red,
                                                 green=green, blue=blue))

    def stop(self, process, name):
        process.terminate()
        process.wait()
        wait_until(lambda: not self.desktop.has_name("session", name), name + " to go")

    def test_the_mark_reads_on_the_panels_own_bar(self):
        for panel_name, colour, dark in self.panels:
            # The settings daemon keeps what it read: each panel's settings get a daemon anew.
            self.write_panel_settings(colour, dark)
            settings = self.desktop.spawn([XFCONF_DAEMON], log_name=panel_name + "-xfconfd.log")
            wait_until(lambda: self.desktop.has_name("session", "org.xfce.Xfconf"), "xfconfd")
            panel = self.desktop.spawn(["xfce4-panel", "--disable-wm-check"],
                                       log_name=panel_name + ".log")
            wait_until(lambda: self.desktop.has_name("session", "org.kde.StatusNotifierWatcher"),
                       "the panel's tray")
            app = self.launch(panel_name)
            try:
                idle = self.icon(colour)
                self.desktop.x("key", SHORTCUT)
                active = self.icon(colour, differing_from=idle)
                for state, icon in (("idle", idle), ("active", active)):
                    with self.subTest(panel=panel_name, state=state):
                        icon.save(f"xfce-{panel_name}-{state}")
                        self.assertGreaterEqual(self.readable(icon, colour),
                                                self.readable_share * icon.width ** 2)
            finally:
                app.terminate()
                self.stop(panel, "org.kde.StatusNotifierWatcher")
                self.stop(settings, "org.xfce.Xfconf")


if __name__ == "__main__":
    EXECUTABLE = os.path.abspath(sys.argv.pop(1))
    SCREEN_WATCH = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
