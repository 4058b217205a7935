#!/usr/bin/env python3
"""Fails when a source folder includes a folder above it (or a sibling at its own level).

Each folder has a level; a file may include headers of its own folder and of folders at lower
levels. The levels are the layout's arrows written once: change them here when a folder is added.
A QML file's arrows are its imports: an imported module's folder, and the folder of the C++ types
the module declares (as App/Qml/QmlModules.cmake names them), its own module's included.
"""
import pathlib
import re
import sys

LEVELS = {
    "Foundation/Sources/Time": 0,
    "Foundation/Sources/Loop": 0,
    "Foundation/Sources/Logging": 0,
    "Foundation/Sources/JSON": 0,
    "Foundation/Sources/AgentLine": 1,
    "Platform/Sources/Files": 2,
    "Platform/Sources/Users": 2,
    "Platform/Sources/Logging": 2,
    "Platform/Sources/VirtualDisplay": 2,
    "Platform/Sources/Sockets": 3,
    "Platform/Sources/Timers": 3,
    "Core/Sources/Scheduling": 2,
    "Core/Sources/Observation": 3,
    "Core/Sources/Records": 3,
    "Core/Sources/Energy": 4,
    "Core/Sources/ClosedLid": 4,
    "Core/Sources/Agents": 4,
    "Core/Sources/Hooks": 5,
    "Core/Sources/Session": 6,
    "Core/Sources/EndConditions": 7,
    "HelperProtocol/Sources": 4,
    "Helper/Sources": 8,
    "AgentCLI/Sources": 8,
    # The application, above the libraries: the text table, which every floor above reads; plain
    # view values and the Qt groundwork, then the services and adapters built on them, then the
    # model, the windows, the composition root, main.
    "App/Sources/Texts": 9,
    "App/Sources/DesignSystem": 10,
    "App/Sources/Panel/Views": 10,
    "App/Sources/Model/Defaults": 10,
    "App/Sources/System/Loop": 10,
    "App/Sources/Agents": 11,
    "App/Sources/Panel/Adapters": 11,
    "App/Sources/General/Shortcut": 11,
    "App/Sources/General/Updates": 11,
    "App/Sources/General/Login": 11,
    "App/Sources/System/Assertions": 11,
    "App/Sources/System/Monitors": 11,
    "App/Sources/System/Notifications": 11,
    "App/Sources/System/ClosedLid": 11,
    "App/Sources/Windows": 11,
    "App/Sources/Model": 12,
    "App/Sources/Panel": 13,
    "App/Sources/Settings": 13,
    "App/Sources/Onboarding": 13,
    "App/Sources/MenuBar": 13,
    "App/Sources/Wiring": 14,
    "App/Sources": 15,
    # The QML modules, each above the C++ types it reads and the modules it imports: the design
    # system's components, the panel's controls, the panel, then the first-run and settings windows.
    # The windows' controllers load their QML by address at run time, which is no arrow.
    "App/Qml/DesignSystem": 11,
    "App/Qml/Panel/Components": 12,
    "App/Qml/Panel": 13,
    "App/Qml/Onboarding": 14,
    "App/Qml/Settings": 14,
    # What links every module's plugin into the programs that link the application library.
    "App/Qml": 15,
    # The fakes of the system's interfaces, which the tests and the snapshot program share.
    "Tests/Fakes": 12,
    # The snapshot program, a developer's program on the application's libraries, and its views.
    "App/Snapshot": 15,
    "App/Snapshot/Views": 15,
}
# The folders whose files are checked.
ROOTS = ["Foundation/Sources", "Platform/Sources", "Core/Sources", "HelperProtocol/Sources",
         "Helper/Sources", "AgentCLI/Sources", "App/Sources", "App/Qml", "App/Snapshot",
         "Tests/Fakes"]
# The folders an include is looked up in, as the targets' include paths name them.
INCLUDE_ROOTS = ["Foundation/Sources", "Platform/Sources", "Core/Sources",
                 "HelperProtocol/Sources", "Helper/Sources", "AgentCLI/Sources", "App/Sources",
                 "App/Snapshot", "Tests/Fakes"]
SOURCE_SUFFIXES = (".h", ".cpp")
QML_SUFFIXES = (".qml", ".js")
# Quoted and angle-bracket includes alike: a project header named in brackets is still an arrow.
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.M)
# A module's static plugin linked into a program: Tarnel_Panel_ComponentsPlugin imports
# Tarnel.Panel.Components.
PLUGIN_IMPORT = re.compile(r'^\s*Q_IMPORT_QML_PLUGIN\(\s*(\w+)Plugin\s*\)', re.M)
# `import Tarnel.Panel`, `.import Tarnel.Panel 1.0 as Panel` in JavaScript, `import "../Folder"`.
MODULE_IMPORT = re.compile(r'^\s*\.?import\s+([A-Za-z_][\w.]*)', re.M)
PATH_IMPORT = re.compile(r'^\s*\.?import\s+"([^"]+)"', re.M)
MODULES_FILE = "App/Qml/QmlModules.cmake"
# tarnel_qml_module(<target> <URI> <folder under App/Qml> ... [TYPES_FOLDER <folder>] ...)
MODULE_DECLARATION = re.compile(r'tarnel_qml_module\(\s*\S+\s+([\w.]+)\s+(\S+)([^)]*)\)')
TYPES_FOLDER = re.compile(r'TYPES_FOLDER\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}/(\S+)')


def level(folder: str):
    return LEVELS.get(folder)


def modules(top: pathlib.Path):
    """Each QML module's URI with its QML folder and the folders of the C++ types it declares."""
    declared = {}
    listing = top / MODULES_FILE
    text = listing.read_text(errors="replace") if listing.is_file() else ""
    for uri, folder, rest in MODULE_DECLARATION.findall(text):
        types = [f"App/{found.rstrip('/')}" for found in TYPES_FOLDER.findall(rest)]
        declared[uri] = [f"App/Qml/{folder.rstrip('/')}"] + types
    return declared


def include_arrows(top: pathlib.Path, source: pathlib.Path, text: str):
    for name in INCLUDE.findall(text):
        candidates = [source.parent / name] + [top / r / name for r in INCLUDE_ROOTS]
        target = next((c for c in candidates if c.is_file()), None)
        if target is not None:  # else a generated header
            yield target.parent.relative_to(top).as_posix(), "includes", name


def import_arrows(top: pathlib.Path, source: pathlib.Path, text: str, declared):
    uris = MODULE_IMPORT.findall(text)
    if source.suffix in SOURCE_SUFFIXES:
        uris = [plugin.replace("_", ".") for plugin in PLUGIN_IMPORT.findall(text)]
    for uri in uris:
        for folder in declared.get(uri, []):  # else a module of Qt's
            yield folder, "imports", uri
    if source.suffix in QML_SUFFIXES:
        for path in PATH_IMPORT.findall(text):
            target = (source.parent / path).resolve()
            folder = target if target.is_dir() else target.parent
            if folder.is_relative_to(top.resolve()):
                yield folder.relative_to(top.resolve()).as_posix(), "imports", f'"{path}"'


def main(top: pathlib.Path) -> int:
    faults = []
    declared = modules(top)
    for root in ROOTS:
        for source in sorted((top / root).rglob("*")):
            if source.suffix not in SOURCE_SUFFIXES + QML_SUFFIXES:
                continue
            folder = source.parent.relative_to(top).as_posix()
            own = level(folder)
            if own is None:
                faults.append(f"{folder}: folder has no level in cmake/check-layout.py")
                continue
            text = source.read_text(errors="replace")
            arrows = list(import_arrows(top, source, text, declared))
            if source.suffix in SOURCE_SUFFIXES:
                arrows += include_arrows(top, source, text)
            for other, verb, name in arrows:
                if other == folder:
                    continue
                theirs = level(other)
                if theirs is None or theirs >= own:
                    faults.append(f"{source.relative_to(top)} {verb} {other} ({name})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
