#!/usr/bin/env python3
"""The text check (cmake/check-texts.py) on small source trees: it finds each kind of text that
belongs in the table and lets log lines, French, names on a wire and QML names through.

Usage: check_texts_test.py <path of check-texts.py>
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "cmake/check-texts.py").resolve()

TABLE_H = '''#pragma once
namespace tarnel::texts {
inline constexpr std::string_view kStop = "Stop";
inline constexpr std::string_view kWorking = "Working";
}
'''
TABLE_CPP = '''#include "Texts/Common.h"
std::string title() { return "Timer"; }
'''

# (case, file under the tree, its text, whether the check fails, what its report names)
CASES = [
    ("SentenceInCxx", "App/Sources/Settings/Page.cpp",
     'std::string footer() { return "Unplugging the charger ends the session."; }\n',
     True, "Page.cpp:1"),
    ("CapitalisedWordInCxx", "App/Sources/Model/Tab.h",
     'constexpr auto kTitle = "General";\n', True, "Tab.h:1"),
    ("SentenceAcrossLiterals", "App/Sources/Onboarding/Step.cpp",
     'std::string text() {\n    return "Opens quietly "\n           "at login.";\n}\n',
     True, "Step.cpp:2"),
    ("SpokenLabelInQml", "App/Qml/Panel/Stepper.qml",
     'Item {\n    property string label: "Decrease"\n}\n', True, "Stepper.qml:2"),
    ("TranslatedInQml", "App/Qml/Panel/Picker.qml",
     'Item {\n    property string label: qsTr("mode")\n}\n', True, "Picker.qml:2: qsTr"),
    ("EnglishLogLine", "App/Sources/General/Shortcut.cpp",
     'void f(Logger& logger) {\n    logger.log(LogLevel::error, kCategory,\n'
     '               "The stored global shortcut is damaged");\n}\n', False, ""),
    ("FrenchReason", "App/Sources/Model/Defaults/File.cpp",
     'std::string reason() { return "le document n\'est pas un objet JSON"; }\n', False, ""),
    ("DBusMethodName", "App/Sources/System/Sleeper.cpp",
     'void f() {\n    auto message = methodCall(kService, kPath, kInterface, "Suspend");\n}\n',
     False, ""),
    ("QtDeclaration", "App/Sources/Panel/Adapter.h",
     'class A {\n    QML_UNCREATABLE("Views are made by the application")\n};\n', False, ""),
    ("QmlNamesAndColours", "App/Qml/Panel/Row.qml",
     'Item {\n    objectName: "startButton"\n    color: "transparent"\n'
     '    NumberAnimation { property: "opacity" }\n}\n', False, ""),
    ("CommentsAndIncludes", "App/Sources/Panel/View.cpp",
     '#include "Panel/Views/Some Header.h"\n// Shows "Start Session" while idle.\nint x;\n',
     False, ""),
    # The table is one across its files: a text of the panel's file written again in another.
    ("TextWrittenTwiceInTheTable", "App/Sources/Texts/Settings.cpp",
     'std::string status() { return "Working"; }\n', True, "written twice"),
    ("OtherSystemsWordInTheTable", "App/Sources/Texts/Notifications.cpp",
     'std::string body() { return "Your Mac can sleep."; }\n', True,
     "names the other system"),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        tree = {"App/Sources/Texts/Panel.h": TABLE_H, "App/Sources/Texts/Common.cpp": TABLE_CPP}
        tree.update(files)
        for name, text in tree.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)


class TextCheckTest(unittest.TestCase):
    def test_a_tree_with_only_the_table_passes(self):
        result = run_check({})
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_case(self):
        for name, file, text, fails, named in CASES:
            with self.subTest(name):
                result = run_check({file: text})
                self.assertEqual(result.returncode != 0, fails, result.stdout)
                if fails:
                    self.assertIn(named, result.stdout)
                else:
                    self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
