#!/usr/bin/env python3
"""The finish that `make test` holds: one check a run, named on the command line.

    check-lint.py format <source root> <clang-format>
        every tracked .cpp and .h file is as clang-format, with the project's .clang-format,
        writes it (`make format` rewrites them so);
    check-lint.py qml-types <source root>
        no QML file under App/Qml declares a `property var`: a value crossing into QML has a type,
        so that qmllint finds a misspelt read of it;
    check-lint.py log-categories <source root>
        the README's table of log categories lists exactly the categories of
        Foundation/Sources/Logging/LogCategories.h.

Each prints what it finds, one line a fault, and fails when it finds anything.
"""
import pathlib
import re
import subprocess
import sys

CATEGORIES_FILE = "Foundation/Sources/Logging/LogCategories.h"
CATEGORY = re.compile(r'^\s*inline\s+constexpr\s+std::string_view\s+\w+\s*=\s*"([^"]+)"\s*;', re.M)
# A row of the README's table: "| `app` | ..." or "| `panel`, `settings` | ...", below the header
# "| category | area |".
TABLE_HEADER = re.compile(r"^\|\s*category\s*\|\s*area\s*\|\s*$", re.M)
UNTYPED_PROPERTY = re.compile(r"^\s*(?:readonly\s+|required\s+|default\s+)*property\s+var\b",
                              re.M)


def tracked_sources(root):
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "*.cpp", "*.h"],
                            capture_output=True, text=True)
    if listed.returncode == 0:
        return [root / name for name in listed.stdout.split()]
    return sorted(p for p in root.rglob("*") if p.suffix in (".cpp", ".h") and "build" not in p.parts)


def check_format(root, clang_format):
    faults = []
    sources = tracked_sources(root)
    for start in range(0, len(sources), 100):
        batch = [str(p) for p in sources[start:start + 100]]
        run = subprocess.run([clang_format, "--dry-run", "--Werror", *batch], cwd=root,
                             capture_output=True, text=True)
        faults += sorted({line.split(":")[0] for line in run.stderr.splitlines()
                          if ": error:" in line})
    return [f"{pathlib.Path(f).resolve().relative_to(root.resolve())}: not as clang-format writes it"
            " (make format)" for f in faults]


def check_qml_types(root):
    faults = []
    for path in sorted((root / "App/Qml").rglob("*.qml")):
        text = path.read_text(encoding="utf-8")
        for match in UNTYPED_PROPERTY.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            faults.append(f"{path.relative_to(root)}:{line}: a property of no type (property var)")
    return faults


def readme_categories(text):
    header = TABLE_HEADER.search(text)
    if header is None:
        return None
    names = set()
    for row in text[header.end():].splitlines()[2:]:
        if not row.startswith("|"):
            break
        first = row.split("|")[1]
        names.update(re.findall(r"`([^`]+)`", first))
    return names


def check_log_categories(root):
    code = set(CATEGORY.findall((root / CATEGORIES_FILE).read_text(encoding="utf-8")))
    listed = readme_categories((root / "README.md").read_text(encoding="utf-8"))
    if listed is None:
        return ["README.md: no table of log categories (| category | area |)"]
    faults = [f"README.md: the category `{name}` of {CATEGORIES_FILE} is not in the table"
              for name in sorted(code - listed)]
    faults += [f"README.md: the table lists `{name}`, which {CATEGORIES_FILE} does not define"
               for name in sorted(listed - code)]
    return faults


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    check, root = argv[1], pathlib.Path(argv[2])
    if check == "format" and len(argv) == 4:
        faults = check_format(root, argv[3])
    elif check == "qml-types":
        faults = check_qml_types(root)
    elif check == "log-categories":
        faults = check_log_categories(root)
    else:
        print(__doc__)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
