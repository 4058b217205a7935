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

EXECUTABLE = None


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

    def test_the_panel_opens_speaking_its_primary_action(self):
        self.open_panel(self.launch())


if __name__ == "__main__":
    EXECUTABLE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
