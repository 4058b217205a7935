"""The layout check on small trees of its own: a tree whose arrows all point down passes, and each
tree with one planted arrow up or sideways, or a folder without a floor, fails with exactly the
lines that name what was planted.

    python3 Tests/Layout/check_layout_test.py --list
    python3 Tests/Layout/check_layout_test.py <path of check-layout.py> <case>
"""

import pathlib
import subprocess
import sys
import tempfile

MODULES = """\
tarnel_qml_module(TarnelDesignSystem Tarnel.DesignSystem DesignSystem
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/DesignSystem)
tarnel_qml_module(TarnelPanelComponentsQml Tarnel.Panel.Components Panel/Components
                  DEPENDENCIES Tarnel.DesignSystem)
tarnel_qml_module(TarnelPanelViews Tarnel.Panel Panel
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Panel/Adapters)
tarnel_qml_module(TarnelOnboardingQml Tarnel.Onboarding Onboarding
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Onboarding)
tarnel_qml_module(TarnelApp Tarnel.Settings Settings
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Settings)
"""

# Every arrow of this tree points down, as the application's do.
ORDERLY_TREE = {
    "App/Qml/QmlModules.cmake": MODULES,
    "App/Qml/QmlModules.cpp": "Q_IMPORT_QML_PLUGIN(Tarnel_DesignSystemPlugin)\n"
                              "Q_IMPORT_QML_PLUGIN(Tarnel_SettingsPlugin)\n",
    "App/Qml/DesignSystem/CardSurface.qml": "import QtQuick\nimport Tarnel.DesignSystem\nItem {}\n",
    "App/Qml/DesignSystem/Geometry.js": ".pragma library\n",
    "App/Qml/Panel/Components/ActionButton.qml":
        "import QtQuick\nimport Tarnel.DesignSystem\nItem {}\n",
    "App/Qml/Panel/PanelWindow.qml":
        "import QtQuick\nimport Tarnel.Panel\nimport Tarnel.Panel.Components\nItem {}\n",
    "App/Qml/Onboarding/FirstRunWindow.qml":
        "import Tarnel.Onboarding\nimport Tarnel.Panel.Components\nItem {}\n",
    "App/Qml/Settings/SettingsWindow.qml":
        "import Tarnel.Panel\nimport Tarnel.Settings\nimport \"../Panel/Components\"\nItem {}\n",
    "App/Sources/DesignSystem/DesignSystemObject.h": "#pragma once\n#include <QObject>\n",
    "App/Sources/Panel/Adapters/PanelViewAdapter.h":
        "#pragma once\n#include \"DesignSystem/DesignSystemObject.h\"\n",
    "App/Sources/Onboarding/FirstRunValues.h": "#pragma once\n",
    "App/Sources/Settings/SettingsPagesAdapter.h":
        "#pragma once\n#include \"Panel/Adapters/PanelViewAdapter.h\"\n",
    "App/Sources/Wiring/AppWiring.cpp": "#include \"Settings/SettingsPagesAdapter.h\"\n",
    "App/Sources/main.cpp": "#include \"Wiring/AppWiring.h\"\n",
    "App/Snapshot/SceneRenderer.h": "#pragma once\n#include \"DesignSystem/DesignSystemObject.h\"\n",
    "App/Snapshot/SceneViews.cpp":
        "#include \"SceneRenderer.h\"\n#include \"Settings/SettingsPagesAdapter.h\"\n",
    "App/Snapshot/Views/SettingsPage.qml":
        "import Tarnel.Onboarding\nimport Tarnel.Settings\nItem {}\n",
}

# Each case: the files it adds to (or replaces in) the orderly tree, and the lines the check must
# print for them, one per arrow.
PLANTED = {
    "DesignSystemComponentImportsThePanel": (
        {"App/Qml/DesignSystem/Badge.qml": "import Tarnel.Panel\nItem {}\n"},
        "App/Qml/DesignSystem/Badge.qml imports App/Qml/Panel (Tarnel.Panel)\n"
        "App/Qml/DesignSystem/Badge.qml imports App/Sources/Panel/Adapters (Tarnel.Panel)"),
    "PanelControlImportsTheSettingsTypes": (
        {"App/Qml/Panel/Components/Row.qml": "import Tarnel.Settings\nItem {}\n"},
        "App/Qml/Panel/Components/Row.qml imports App/Qml/Settings (Tarnel.Settings)\n"
        "App/Qml/Panel/Components/Row.qml imports App/Sources/Settings (Tarnel.Settings)"),
    "WindowImportsAWindowOfItsOwnFloor": (
        {"App/Qml/Settings/Steps.qml": "import Tarnel.Onboarding\nItem {}\n"},
        "App/Qml/Settings/Steps.qml imports App/Qml/Onboarding (Tarnel.Onboarding)"),
    "ModuleDeclaresTypesAboveItsQml": (
        {"App/Qml/QmlModules.cmake": MODULES.replace(
            "Panel/Components\n", "Panel/Components\n"
            "                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Settings\n"),
         "App/Qml/Panel/Components/ActionButton.qml":
             "import Tarnel.DesignSystem\nimport Tarnel.Panel.Components\nItem {}\n"},
        "App/Qml/Panel/Components/ActionButton.qml imports App/Sources/Settings "
        "(Tarnel.Panel.Components)\n"
        "App/Qml/Panel/PanelWindow.qml imports App/Sources/Settings (Tarnel.Panel.Components)"),
    "JavaScriptImportsThePanel": (
        {"App/Qml/DesignSystem/Motion.js": ".pragma library\n.import Tarnel.Panel 1.0 as Panel\n"},
        "App/Qml/DesignSystem/Motion.js imports App/Qml/Panel (Tarnel.Panel)\n"
        "App/Qml/DesignSystem/Motion.js imports App/Sources/Panel/Adapters (Tarnel.Panel)"),
    "FolderImportOfAHigherFolder": (
        {"App/Qml/Panel/Components/Tab.qml": "import \"../../Settings\"\nItem {}\n"},
        "App/Qml/Panel/Components/Tab.qml imports App/Qml/Settings (\"../../Settings\")"),
    "LibraryIncludesTheSnapshotProgram": (
        {"App/Sources/Wiring/Scenes.cpp": "#include \"SceneRenderer.h\"\n"},
        "App/Sources/Wiring/Scenes.cpp includes App/Snapshot (SceneRenderer.h)"),
    "SnapshotIncludesTheEntryPointsFloor": (
        {"App/Sources/EntryPoint.h": "#pragma once\n",
         "App/Snapshot/main.cpp": "#include \"EntryPoint.h\"\n"},
        "App/Snapshot/main.cpp includes App/Sources (EntryPoint.h)"),
    "ModuleLinkedBelowItsFloor": (
        {"App/Sources/DesignSystem/DesignSystemQml.cpp": "Q_IMPORT_QML_PLUGIN(Tarnel_PanelPlugin)\n"},
        "App/Sources/DesignSystem/DesignSystemQml.cpp imports App/Qml/Panel (Tarnel.Panel)\n"
        "App/Sources/DesignSystem/DesignSystemQml.cpp imports App/Sources/Panel/Adapters "
        "(Tarnel.Panel)"),
    "QmlFolderWithoutAFloor": (
        {"App/Qml/Tray/TrayMenu.qml": "import Tarnel.DesignSystem\nItem {}\n"},
        "App/Qml/Tray: folder has no level in cmake/check-layout.py"),
    "SnapshotFolderWithoutAFloor": (
        {"App/Snapshot/Tools/Probe.cpp": "#include \"SceneRenderer.h\"\n"},
        "App/Snapshot/Tools: folder has no level in cmake/check-layout.py"),
}

CASES = ["OrderlyTreePasses"] + sorted(PLANTED)


def run_check(check, files):
    with tempfile.TemporaryDirectory() as top:
        for name, text in files.items():
            path = pathlib.Path(top) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, check, top], capture_output=True, text=True,
                              check=False)
    return done.returncode, done.stdout.strip(), done.stderr.strip()


def main(arguments):
    if arguments == ["--list"]:
        print(";".join(CASES))
        return 0
    check, case = arguments
    planted, expected = PLANTED.get(case, ({}, ""))
    status, printed, errors = run_check(check, {**ORDERLY_TREE, **planted})
    wanted_status = 1 if expected else 0
    if status == wanted_status and printed == expected and not errors:
        return 0
    print(f"{case}: the check exited {status} (wanted {wanted_status})")
    print(f"printed:\n{printed}\nwanted:\n{expected}\nerrors:\n{errors}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
