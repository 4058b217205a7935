"""The built tarnel on a private desktop, operated and read the way a screen reader does: through
AT-SPI, with the accessibility bus announced on the private session bus as a desktop announces it.
Every control is driven by its accessible actions only (Press, Toggle, Increase, Decrease, SetFocus),
never by the pointer; the keyboard only where what a key does is under test; the item's menu is
clicked as a tray host clicks it. What a reader hears of a change comes from the events the
application sends, which a listener here records.

    /usr/bin/python3 Tests/Accessibility/accessibility_test.py <path of tarnel> [unittest arguments]
"""

import json
import os
import sys
import time
import unittest

import dbus
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "Smoke"))

from tarnel_desktop import PATIENCE_SECONDS, POLL_SECONDS, Application, Desktop  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from screen_reader import ANCHOR, APP_ENVIRONMENT, start_accessibility_bus  # noqa: E402

EXECUTABLE = None

# The roles whose elements must say what they are.
NAMED_ROLES = {"push button", "check box", "page tab", "page tab list", "slider", "spin button",
               "label", "heading", "table row"}

Atspi = None

# How long one call into the application may take before the client gives up on its reply. The
# client's own limit is short enough that a busy machine exceeds it, and the read then fails as a
# reply never received; a hung application still fails the case, only later.
CALL_TIMEOUT_MS = PATIENCE_SECONDS * 1000


def connect_reader(desktop):
    """Points this process's AT-SPI client at the desktop's session bus. The client keeps its bus
    for the life of the process, so one desktop serves every case of a run."""
    global Atspi
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = desktop.addresses["session"]
    os.environ["DISPLAY"] = desktop.display
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi as atspi
    Atspi = atspi
    Atspi.init()
    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)


def wait_until(condition, what, patience=PATIENCE_SECONDS):
    """Polls `condition` until it returns something true and returns that. The tree changes while
    it is read, as the application builds what it has just shown, so an element that goes away
    under a read only means not yet. Past the patience the failure names what was last seen."""
    deadline = time.monotonic() + patience
    seen = None
    while True:
        try:
            result = condition()
            if result:
                return result
            seen = result
        except GLib.Error as error:
            seen = error
        if time.monotonic() > deadline:
            raise TimeoutError(f"gave up waiting for {what}; last saw {seen!r}")
        time.sleep(POLL_SECONDS)


def wait_equal(read, wanted, what):
    """Polls `read` until it gives `wanted`: what an element says is read once it has settled, not
    the moment it first shows. The failure names the last value read."""
    seen = []

    def settled():
        seen[:] = [read()]
        return seen[0] == wanted

    try:
        wait_until(settled, what)
    except TimeoutError:
        last = repr(seen[0]) if seen else "nothing, every read failed"
        raise AssertionError(f"{what}: wanted {wanted!r}, last read {last}") from None


def pump():
    """Lets the client take in the events the application sent."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def descendants(node):
    yield node
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from descendants(child)


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def has_state(node, state):
    return node.get_state_set().contains(state)


def actions_of(node):
    return [Atspi.Action.get_action_name(node, index)
            for index in range(Atspi.Action.get_n_actions(node))]


def act(node, action):
    """Runs the named accessible action, as a screen reader's command does."""
    names = actions_of(node)
    if action not in names:
        raise AssertionError(f"{describe(node)} offers no {action}: {names}")
    Atspi.Action.do_action(node, names.index(action))


def describe(node):
    return f"[{node.get_role_name()}] {node.get_name()!r} ({node.get_description()!r})"


def text_of(node):
    """What a reader reads as the element's text (Orca's words for a spin button's value)."""
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


class Events:
    """Records the events of one kind the application sends ("object:state-changed:checked") as
    (name of the source, detail1), from the time it is made until `close`."""

    def __init__(self, kind):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.heard)
        self.listener.register(kind)
        self.kind = kind

    def heard(self, event):
        try:
            name = event.source.get_name()
        except GLib.Error:
            name = None
        self.seen.append((name, event.detail1))

    def of(self, name):
        pump()
        return [detail for source, detail in self.seen if source == name]

    def close(self):
        self.listener.deregister(self.kind)


class Reader:
    """One running tarnel as the accessibility tree shows it."""

    def __init__(self, app):
        self.app = app
        self.root = wait_until(self.find_application, "the application in the accessibility tree")
        # Read every property afresh: the application's change events are not relied upon.
        self.root.set_cache_mask(Atspi.Cache.NONE)

    def find_application(self):
        pump()
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            candidate = desktop.get_child_at_index(index)
            if candidate is not None and candidate.get_process_id() == self.app.pid:
                return candidate
        return None

    def shown(self, role=None, name=None):
        """Every element on screen with that role and name (either may be left open)."""
        pump()
        self.root.clear_cache()
        return [node for node in descendants(self.root)
                if (role is None or node.get_role_name() == role)
                and (name is None or node.get_name() == name) and showing(node)]

    def wait_shown(self, role, name):
        return wait_until(lambda: next(iter(self.shown(role, name)), None),
                          f"{role} {name!r} on screen")

    def wait_gone(self, role, name):
        wait_until(lambda: not self.shown(role, name), f"{role} {name!r} to leave the screen")

    def unnamed(self):
        """What a reader would land on without hearing what it is: controls, texts and headings on
        screen without a name."""
        return [describe(node) for node in self.shown()
                if node.get_role_name() in NAMED_ROLES and not node.get_name()]

    def wait_all_named(self):
        wait_equal(self.unnamed, [], "every element on screen to say what it is")

    def wait_text(self, role, name, wanted):
        """Until the element reads `wanted`, read afresh each time: it may be built anew."""
        wait_equal(lambda: text_of(self.wait_shown(role, name)), wanted,
                   f"what {role} {name!r} reads")

    def press(self, role, name):
        node = self.wait_shown(role, name)
        act(node, "Press")
        return node

    def open_panel(self):
        # A second activation would close an open panel.
        if not self.shown("push button", "Settings"):
            self.app.item().Activate(*ANCHOR)
        self.wait_shown("push button", "Settings")

    def open_settings(self):
        """The gear of the panel; the settings window's tabs are then on screen."""
        self.open_panel()
        self.press("push button", "Settings")
        wait_equal(lambda: sum(1 for tab in self.settings_tabs() if tab.get_name()), 5,
                   "the settings window's five named tabs")

    def choose_tab(self, name):
        self.press("page tab", name)
        wait_until(lambda: [tab.get_name() for tab in self.settings_tabs()
                            if has_state(tab, Atspi.StateType.SELECTED)] == [name],
                   f"{name!r} as the one selected tab")

    def focused(self):
        """The element a reader finds focused: the one on screen with the focused state."""
        return next(iter(node for node in self.shown()
                         if has_state(node, Atspi.StateType.FOCUSED)), None)

    def wait_focused(self, role, name):
        """Until the focused element is on screen with that role and name; the element."""
        def there():
            node = self.focused()
            if node is not None and node.get_role_name() == role and node.get_name() == name:
                return node
            return None
        return wait_until(there, f"the keyboard on {role} {name!r}")

    def settings_tabs(self):
        return self.tabs_of("Settings")

    def tabs_of(self, tab_list):
        """The tabs on screen whose list is named `tab_list`."""
        return [tab for tab in self.shown("page tab")
                if tab.get_parent().get_role_name() == "page tab list"
                and tab.get_parent().get_name() == tab_list]


class ThroughAScreenReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        cls.desktop.__enter__()
        try:
            start_accessibility_bus(cls.desktop)
            connect_reader(cls.desktop)
        except BaseException:
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        self.desktop.write_defaults('{"didFinishOnboarding": true}\n')

    def launch(self):
        app = Application(self.desktop, EXECUTABLE, extra_environment=APP_ENVIRONMENT)
        self.addCleanup(app.ensure_gone)
        self.assertTrue(app.wait_started(), app.log())
        return Reader(app)

    def quit(self, reader):
        self.assertEqual(reader.app.terminate(), 0, reader.app.log())

    def defaults(self):
        path = os.path.join(self.desktop.config_home, "Tarnel", "defaults.json")
        with open(path) as stored:
            return json.load(stored)

    def held(self):
        taken, released = self.desktop.inhibit_calls()
        return len(taken) > len(released)

    def released(self):
        taken, released = self.desktop.inhibit_calls()
        return len(taken) == len(released)

    def test_a_session_starts_is_extended_and_stops_by_press(self):
        reader = self.launch()
        reader.open_panel()

        reader.wait_all_named()
        reader.press("push button", "Start Session")
        wait_until(self.held, "the session's inhibition")
        # Told to a reader as it happens, whatever holds the focus.
        reader.wait_shown("notification", "Session active, 1 hour left")
        extend = reader.wait_shown("push button", "+15 min")
        clock = wait_until(lambda: next((node for node in reader.shown("label")
                                         if node.get_name().startswith("Session active")), None),
                           "the spoken clock of the running session")
        self.assertNotIn("15 minutes", clock.get_name())
        # A Tab stop, whose text a reader's review of the screen reads too.
        self.assertTrue(has_state(clock, Atspi.StateType.FOCUSABLE))
        self.assertEqual(text_of(clock), clock.get_name())
        reader.wait_all_named()

        act(extend, "Press")
        wait_until(lambda: any("1 hour, 15 minutes" in node.get_name()
                               for node in reader.shown("label")),
                   "the spoken clock to say a quarter of an hour more")

        reader.press("push button", "Stop")
        wait_until(self.released, "the inhibition to go with the session")
        reader.wait_shown("notification", "Session ended")
        reader.wait_shown("push button", "Start Session")
        self.quit(reader)

    def test_a_switch_toggled_by_the_reader_is_stored_and_still_on_after_a_restart(self):
        reader = self.launch()
        reader.open_settings()
        reader.choose_tab("General")
        switch = reader.wait_shown("check box", "Time left in the tray")
        self.assertFalse(has_state(switch, Atspi.StateType.CHECKED))

        act(switch, "Toggle")
        wait_until(lambda: self.defaults().get("showsRemainingTimeInMenuBar") is True,
                   "the setting in defaults.json")
        wait_until(lambda: has_state(reader.wait_shown("check box", "Time left in the tray"),
                                     Atspi.StateType.CHECKED), "the switch to show it on")
        self.quit(reader)

        again = self.launch()
        again.open_settings()
        again.choose_tab("General")
        wait_equal(lambda: has_state(again.wait_shown("check box", "Time left in the tray"),
                                     Atspi.StateType.CHECKED), True, "the stored switch shown on")
        self.assertEqual(self.defaults().get("showsRemainingTimeInMenuBar"), True)
        self.quit(again)

    def test_each_settings_tab_is_selected_by_press_and_names_all_it_shows(self):
        reader = self.launch()
        reader.open_settings()
        names = [tab.get_name() for tab in reader.settings_tabs()]
        # Last to first, so that every press moves the selection.
        for name in reversed(names):
            with self.subTest(tab=name):
                self.assertIn("Press", actions_of(reader.wait_shown("page tab", name)))
                reader.choose_tab(name)
                reader.wait_all_named()
        self.quit(reader)

    def test_the_unlimited_block_reads_its_sentence(self):
        reader = self.launch()
        reader.open_panel()
        reader.press("page tab", "Unlimited")
        reader.wait_shown("label", "Stays awake until you stop the session.")
        self.quit(reader)

    def test_the_settings_opened_from_the_items_menu_have_the_keyboard_on_their_tab(self):
        reader = self.launch()
        menu = dbus.Interface(self.desktop.bus("session").get_object(
            self.desktop.connection_of(reader.app.pid), "/MenuBar"), "com.canonical.dbusmenu")
        # The menu's first entry: Settings.
        menu.Event(1, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))
        tab = reader.wait_focused("page tab", "Agent")
        self.assertTrue(has_state(tab, Atspi.StateType.SELECTED))
        self.quit(reader)

    def test_the_first_run_window_opens_on_its_primary_button_which_reads_the_step(self):
        self.desktop.write_defaults("{}\n")
        reader = self.launch()
        button = reader.wait_focused("push button", "Open at Login")
        self.assertTrue(button.get_description().startswith("Step 1 of 2. Open at login. "),
                        describe(button))
        act(reader.wait_shown("push button", "Not Now"), "Press")
        # Outside the installed copy, the closed-lid step offers only Done.
        done = reader.wait_focused("push button", "Done")
        self.assertTrue(done.get_description().startswith(
            "Step 2 of 2. Closed-lid mode (optional). "), describe(done))
        reader.wait_shown("label", "Step 2 of 2")
        self.quit(reader)

    def test_the_steppers_speak_their_values_as_designed(self):
        # Each step is a value change, which a reader answers by reading the element's text.
        changes = Events("object:property-change:accessible-value")
        self.addCleanup(changes.close)
        reader = self.launch()
        reader.open_panel()
        reader.wait_text("spin button", "Duration", "1 hour")
        act(reader.wait_shown("spin button", "Duration"), "Increase")
        wait_until(lambda: changes.of("Duration"), "a change of the duration's value")
        reader.wait_text("spin button", "Duration", "1 hour, 15 minutes")
        act(reader.wait_shown("spin button", "Duration"), "Decrease")
        reader.wait_text("spin button", "Duration", "1 hour")
        wait_until(lambda: len(changes.of("Duration")) >= 2, "a second change of its value")

        reader.press("page tab", "Until")
        # A time of day is spoken as it is shown: hours and minutes.
        reader.wait_text("spin button", "Ends at", "18:00")
        act(reader.wait_shown("spin button", "Ends at"), "Increase")
        reader.wait_text("spin button", "Ends at", "18:15")

        # The settings pages' steppers: one adjustable element each, named by its row.
        reader.open_settings()
        reader.choose_tab("Battery & Power")
        reader.wait_text("spin button", "Threshold", "20 %")
        act(reader.wait_shown("spin button", "Threshold"), "Increase")
        reader.wait_text("spin button", "Threshold", "25 %")
        wait_until(lambda: changes.of("Threshold"), "a change of the threshold's value")
        self.quit(reader)

    def test_each_tab_list_counts_only_its_own_tabs(self):
        # A reader says where a tab stands ("2 of 5") from its list's children.
        reader = self.launch()
        reader.open_panel()
        mode = reader.wait_shown("page tab", "Timer").get_parent()
        self.assertEqual((mode.get_role_name(), mode.get_name(), mode.get_child_count()),
                         ("page tab list", "Mode", 4))
        reader.open_settings()
        self.assertEqual([tab.get_parent().get_child_count() for tab in reader.settings_tabs()],
                         [5] * 5)
        reader.choose_tab("Agent")
        end = reader.wait_shown("page tab list", "When agents are done")
        self.assertEqual(end.get_child_count(), len(reader.tabs_of("When agents are done")))
        self.assertGreater(end.get_child_count(), 1)
        self.quit(reader)

    def test_a_space_on_a_switch_is_one_change_of_its_checked_state(self):
        # The one change is what a reader speaks: "checked" as it turns on, "not checked" off.
        checked = Events("object:state-changed:checked")
        self.addCleanup(checked.close)
        reader = self.launch()
        reader.open_settings()
        reader.choose_tab("General")
        name = "Time left in the tray"
        act(reader.wait_shown("check box", name), "SetFocus")
        wait_until(lambda: has_state(reader.wait_shown("check box", name), Atspi.StateType.FOCUSED),
                   "the switch to hold the keyboard")
        for wanted in (True, False):
            with self.subTest(on=wanted):
                before = len(checked.of(name))
                self.desktop.x("key", "space")
                wait_until(lambda: self.defaults().get("showsRemainingTimeInMenuBar") is wanted,
                           "the switch's setting stored")
                wait_until(lambda: has_state(reader.wait_shown("check box", name),
                                             Atspi.StateType.CHECKED) is wanted,
                           "the switch to show it")
                # The state read comes back after every event sent before it.
                self.assertEqual(checked.of(name)[before:], [1 if wanted else 0])
        self.quit(reader)

if __name__ == "__main__":
    EXECUTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
