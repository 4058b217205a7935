#!/usr/bin/env python3
"""qmllint on a QML file of typed reads (Tests/Data/qmllint/TypedReads.qml): it passes as written,
and fails naming the property when any one read is misspelt, so that a misspelt design token or
view value is an error of the tools, not an empty colour or text at run time.

Usage: qmllint_reads_test.py <qmllint> <QML import folder of the build> <TypedReads.qml>
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

QMLLINT, IMPORTS, FIXTURE = (sys.argv.pop(1) for _ in range(3)) if len(sys.argv) > 3 else (
    "qmllint", "build/release/qml", "Tests/Data/qmllint/TypedReads.qml")

# (case, the read as written, the same read misspelt)
CASES = [
    ("PaletteColourInATypedProperty", "root.palette.textSecondary", "root.palette.textSecondaryTypo"),
    ("MotionInATypedProperty", "root.motion.duration", "root.motion.durationTypo"),
    ("ImmersiveColour", "DS.immersive.ivory", "DS.immersive.ivoryTypo"),
    ("TypeStyle", "DS.typo.caption", "DS.typo.captionTypo"),
    ("ViewModelValue", "root.panelModel.view.primaryTitle", "root.panelModel.view.primaryTitel"),
    ("ElevationToken", "DS.level3", "DS.levl3"),
    ("ElevationsShadows", "root.raised.shadows", "root.raised.shadowz"),
    ("ActionButtonKind", "ActionButtonKinds.Tertiary", "ActionButtonKinds.Tertairy"),
    ("CallToActionKind", "PanelCTAKinds.Stop", "PanelCTAKinds.Stopp"),
    ("SegmentedPickerStyle", "SegmentedStyles.Card", "SegmentedStyles.Cards"),
    ("Agent", "AgentKinds.Codex", "AgentKinds.Codx"),
    ("EndAction", "EndActions.ShutDown", "EndActions.Shutdown"),
    ("SettingsTab", "SettingsTabs.ClosedLid", "SettingsTabs.ClosedLids"),
    ("ConnectSheetShown", "root.pages.agent.view.hasSheet", "root.pages.agent.view.hasSheat"),
    ("FailureMessage", "root.pages.agent.view.failureMessage", "root.pages.agent.view.failureMesage"),
    ("SelectedEndAction", "root.agentIdle.view.selectedEndAction", "root.agentIdle.view.selectedEndActoin"),
    ("SettingsTabsList", "root.pages.tabs", "root.pages.tabz"),
    ("SettingsTabElement", "modelData.title\n        }\n    }\n    Repeater {\n        model: root.pages.agent",
     "modelData.titel\n        }\n    }\n    Repeater {\n        model: root.pages.agent"),
    ("AgentRowElement", "modelData.itemName", "modelData.itemNaem"),
    ("PageChecklistElement", "modelData.title\n        }\n    }\n    Repeater {\n        model: root.options",
     "modelData.titl\n        }\n    }\n    Repeater {\n        model: root.options"),
    ("CardChecklistElement", "modelData.accessibilityLabel", "modelData.accessibilityLable"),
    ("ConnectionRowElement", "modelData.status", "modelData.statsu"),
    ("EndActionChoiceElement", "modelData.title\n        }\n    }\n    Repeater {\n        model: root.step",
     "modelData.tilte\n        }\n    }\n    Repeater {\n        model: root.step"),
    ("FirstRunButtonElement", "modelData.title\n        }\n    }\n}", "modelData.ttle\n        }\n    }\n}"),
]


def lint(text):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder, "TypedReads.qml")
        path.write_text(text, encoding="utf-8")
        return subprocess.run([QMLLINT, "-I", IMPORTS, str(path)], capture_output=True, text=True)


class QmllintReadsTest(unittest.TestCase):
    fixture = pathlib.Path(FIXTURE).read_text(encoding="utf-8")

    def test_the_reads_as_written_pass(self):
        result = lint(self.fixture)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_misspelt_read_fails_naming_it(self):
        for name, read, misspelt in CASES:
            with self.subTest(name):
                self.assertEqual(self.fixture.count(read), 1, read)
                result = lint(self.fixture.replace(read, misspelt))
                output = result.stdout + result.stderr
                self.assertNotEqual(result.returncode, 0, output)
                self.assertIn(misspelt.split("\n")[0].rsplit(".", 1)[1], output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
