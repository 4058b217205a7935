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
                self.assertIn(misspelt.rsplit(".", 1)[1], output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
