#!/usr/bin/env python3
"""The lint checks (cmake/check-lint.py) on small trees of their own: a tree that keeps the finish
passes, and each planted fault fails with a line naming it.

Usage: check_lint_test.py <path of check-lint.py>
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "cmake/check-lint.py").resolve()

CATEGORIES = '''namespace tarnel::log_category {
inline constexpr std::string_view app = "app";
inline constexpr std::string_view statusItem = "status-item";
}
'''
README = '''# Tarnel

| category | area |
|---|---|
| `app` | starting and quitting |
| `status-item` | the tray's item |

The helper's lines are elsewhere.
'''
QML = 'Item {\n    property int count: 0\n    readonly property string name: ""\n}\n'

# (case, check, file under the tree, its text, what the failing run's report names)
CASES = [
    ("CategoryMissingFromTheReadme", "log-categories", "README.md",
     README.replace("| `status-item` | the tray's item |\n", ""), "`status-item`"),
    ("CategoryTheCodeDoesNotDefine", "log-categories", "README.md",
     README.replace("| `app` |", "| `app`, `GlobalShortcut` |"), "`GlobalShortcut`"),
    ("CategoryRenamedInTheCode", "log-categories", "Foundation/Sources/Logging/LogCategories.h",
     CATEGORIES.replace('"status-item"', '"statusItem"'), "`statusItem`"),
    ("UntypedProperty", "qml-types", "App/Qml/Panel/Row.qml",
     'Item {\n    property var tint: undefined\n}\n', "Row.qml:2"),
    ("UntypedReadOnlyProperty", "qml-types", "App/Qml/Settings/Tabs.qml",
     'Item {\n    readonly property var tabs: []\n}\n', "Tabs.qml:2"),
]


def run_check(check, files):
    with tempfile.TemporaryDirectory() as root:
        tree = {"Foundation/Sources/Logging/LogCategories.h": CATEGORIES, "README.md": README,
                "App/Qml/Panel/Card.qml": QML}
        tree.update(files)
        for name, text in tree.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECK), check, root], capture_output=True,
                              text=True)


class LintCheckTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_finish_passes(self):
        for check in ("log-categories", "qml-types"):
            with self.subTest(check):
                result = run_check(check, {})
                self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_planted_fault_fails_and_is_named(self):
        for name, check, path, text, named in CASES:
            with self.subTest(name):
                result = run_check(check, {path: text})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(named, result.stdout)


if __name__ == "__main__":
    unittest.main()
