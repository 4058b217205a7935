#!/usr/bin/env python3
"""Fails when a source folder includes a folder above it (or a sibling at its own level).

Each folder has a level; a file may include headers of its own folder and of folders at lower
levels. The levels are the layout's arrows written once: change them here when a folder is added.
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
    # The application, above the libraries: plain view values and the Qt groundwork first, then the
    # services and adapters built on them, then the model, the windows, the composition root, main.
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
}
ROOTS = ["Foundation/Sources", "Platform/Sources", "Core/Sources", "HelperProtocol/Sources",
         "Helper/Sources", "AgentCLI/Sources", "App/Sources"]
# Quoted and angle-bracket includes alike: a project header named in brackets is still an arrow.
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.M)


def level(folder: str):
    return LEVELS.get(folder)


def main(top: pathlib.Path) -> int:
    faults = []
    for root in ROOTS:
        for source in sorted((top / root).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            folder = source.parent.relative_to(top).as_posix()
            own = level(folder)
            if own is None:
                faults.append(f"{folder}: folder has no level in cmake/check-layout.py")
                continue
            for name in INCLUDE.findall(source.read_text(errors="replace")):
                candidates = [source.parent / name] + [top / r / name for r in ROOTS]
                target = next((c for c in candidates if c.is_file()), None)
                if target is None:
                    continue  # generated headers
                other = target.parent.relative_to(top).as_posix()
                if other == folder:
                    continue
                theirs = level(other)
                if theirs is None or theirs >= own:
                    faults.append(f"{source.relative_to(top)} includes {other} ({name})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
