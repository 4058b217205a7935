"""What a blind user hears: the built tarnel driven by the keyboard alone beside the real Orca, whose
every utterance is read back from its debug file (screen_reader.py). One desktop and one Orca serve
every case of a run; each case starts the application afresh.

    /usr/bin/python3 Tests/Accessibility/orca_test.py <path of tarnel> [unittest arguments]
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from screen_reader import HeardDesktop  # noqa: E402
from tarnel_desktop import wait_until  # noqa: E402

EXECUTABLE = None
# What Orca echoes of the keys the cases type, said before what the key did.
KEY_ECHOES = {"tab", "left shift", "space", "up", "down", "left", "right", "return"}


class HeardThroughOrca(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.heard = HeardDesktop()
        cls.heard.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.heard.__exit__(None, None, None)

    def setUp(self):
        self.heard.desktop.write_defaults('{"didFinishOnboarding": true}\n')
        self.orca = self.heard.orca

    def launch(self):
        app = self.heard.launch(EXECUTABLE)
        self.addCleanup(app.ensure_gone)
        return app

    def open_panel(self, app):
        mark = self.orca.mark()
        self.heard.open_panel(app)
        self.orca.wait_said("Start Session push button", since=mark)

    def press(self, key):
        """Types `key`; what Orca said of it, once it has said more than the key's echo."""
        mark = self.orca.mark()
        self.heard.press(key)
        return wait_until(lambda: [line for line in self.orca.said(mark)
                                   if line.lower() not in KEY_ECHOES],
                          f"Orca to say what {key} did")

    def tab_to(self, fragment, key="Tab"):
        """Moves the focus with `key` until Orca names the control that holds `fragment`."""
        heard = []
        for _ in range(12):
            heard += self.press(key)
            if any(fragment in line for line in heard[-3:]):
                return
        self.fail(f"{key} never reached {fragment!r}; Orca said {heard!r}")

    def test_the_panel_opens_speaking_its_primary_action(self):
        self.open_panel(self.launch())

    def test_a_session_started_and_stopped_from_the_panel_is_heard(self):
        self.open_panel(self.launch())
        mark = self.orca.mark()
        self.heard.press("space")
        self.orca.wait_said("Session active, 1 hour left", since=mark)
        mark = self.orca.mark()
        self.heard.press("space")
        self.orca.wait_said("Session ended", since=mark)

    def test_a_stepper_speaks_its_label_and_value_and_each_new_value(self):
        self.open_panel(self.launch())
        self.tab_to("Duration 1 hour spin button")
        self.assertIn("1 hour, 15 minutes", self.press("Up"))
        self.assertIn("1 hour", self.press("Down"))

    def test_a_switch_turned_off_says_not_checked(self):
        self.open_panel(self.launch())
        self.tab_to("Keep Display On check box", key="shift+Tab")
        self.assertIn("checked", self.press("space"))
        mark = self.orca.mark()
        self.heard.press("space")
        self.orca.wait_said("not checked", since=mark)
        self.orca.wait_quiet()
        states = [line for line in self.orca.said(mark) if line in ("checked", "not checked")]
        self.assertEqual(states[-1:], ["not checked"], self.orca.said(mark))

    def test_a_page_tab_chosen_is_heard_with_its_place_in_its_list(self):
        self.open_panel(self.launch())
        self.tab_to("Timer page tab")
        self.assertIn("Until page tab", " ".join(self.press("Right")))
        mark = self.orca.mark()
        # Where Am I.
        self.heard.press("KP_Enter")
        self.orca.wait_said("2 of 4", since=mark)


if __name__ == "__main__":
    EXECUTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
