#!/usr/bin/env python3
"""Fails when an English text the application could show stands outside the one text table.

Every text the application shows comes from the text table, the files of App/Sources/Texts/ (one
per window, and one of the texts several windows share), so that a change of wording is one line
there. Elsewhere in the application's C++ and QML a quoted phrase is a log
line (the logs are mostly French), a name on a wire or in a file, or a text that belongs in the
table. This check finds the last kind: every quoted phrase of two words or more and every
capitalised word outside the table, unless it is

- part of a statement that writes the log, or of a Qt declaration (`QML_UNCREATABLE` and the like);
- a word of a D-Bus call (a method's or a property's name);
- French, the language of the logs;
- one of the texts listed in NOT_SHOWN below, which are never shown: log lines composed away from
  the call that writes them, D-Bus names and replies, file contents.

It also fails when the table writes one text twice (a text two windows show alike is one entry)
or names the other system's machines (the platform's words are the Linux ones).

Usage: check-texts.py <source root>
"""
import pathlib
import re
import sys

TABLE_FOLDER = "App/Sources/Texts"
CXX_ROOT = "App/Sources"
QML_ROOT = "App/Qml"

# Texts outside the table that no window, notification or tray shows, by file under App/Sources.
NOT_SHOWN = {
    # Failure reasons of D-Bus calls and inhibitors, logged by their callers.
    "System/Assertions/Inhibitor.h": {"aucune inhibition"},
    "System/Loop/DBusCalls.cpp": {"erreur inconnue"},
    # The D-Bus names of the status item's menu and its status, and the error a tray host gets for
    # an unknown menu item.
    "MenuBar/DBusMenu.cpp": {"Control", "No menu item with id %1"},
    "MenuBar/StatusNotifierItem.h": {"Active"},
    "System/Assertions/DBusInhibitor.cpp": {"Uninhibit", "Response"},
    "System/Monitors/UPowerPowerSource.cpp": {"Type"},
    # File contents and QML source.
    "General/Login/AutostartEntry.cpp": {"[Desktop Entry]", "Hidden"},
    "DesignSystem/DesignSystemQml.cpp": {"import QtQml\\nimport Tarnel.DesignSystem\\nQtObject {}"},
}

CXX_TOKENS = re.compile(
    r'(?:u8|[LuU])?R"(?P<delimiter>[^(\s]*)\((?P<raw>.*?)\)(?P=delimiter)"'
    r'|(?:u8|[LuU])?"(?P<text>(?:[^"\\\n]|\\.)*)"'
    r"|'(?:[^'\\\n]|\\.)*'"
    r"|//[^\n]*|/\*.*?\*/"
    r"|^[ \t]*#[^\n]*",
    re.S | re.M)
QML_TOKENS = re.compile(
    r'"(?P<text>(?:[^"\\\n]|\\.)*)"|\'(?P<single>(?:[^\'\\\n]|\\.)*)\''
    r"|//[^\n]*|/\*.*?\*/|^[ \t]*import [^\n]*",
    re.S | re.M)
# A statement that writes the log, or a Qt declaration whose text only developers read.
NOT_SHOWN_STATEMENT = re.compile(
    r"\blog\s*\(|\bq(?:C)?(?:Debug|Info|Warning|Critical|Fatal)\s*\("
    r"|\bQML_[A-Z_]+\s*\(|\bQ_CLASSINFO\s*\(")
# A D-Bus call or the reading of its answer, whose capitalised words are member names.
DBUS_STATEMENT = re.compile(
    r"\b(?:methodCall|createMethodCall|managerCall|call|callAsync)\s*\(|\bpropertyMap\s*\(")
# QML names its items, properties and states in quotes too.
QML_NAMING = re.compile(r"\b(?:objectName|property|properties|name|state|font\.family)\s*:")
PHRASE = re.compile(r"[A-Za-z][\w'’-]*\s+[A-Za-z]")
CAPITALISED_WORD = re.compile(r"[A-Z][a-z]+(?:\\u2026|…)?")
FRENCH = re.compile(
    r"[àâçéèêëîïôûùüÿœ«»]| : "
    r"|\b(?:de|du|des|le|la|les|un|une|ni|pas|et|est|au|aux|trop|sans|pour|par|dans|sur|avec|en)\b",
    re.I)
# The other system's words, which the table writes in the Linux ones.
OTHER_SYSTEM = re.compile(r"\bMac(?:Book)?\b|\bmenu bar\b|\bSystem Settings\b")


def literals(source, tokens):
    """(line, text) of each quoted text, skipping comments and preprocessor lines."""
    for match in tokens.finditer(source):
        text = match.groupdict().get("text")
        if text is None:
            text = match.groupdict().get("raw")
        if text is None:
            text = match.groupdict().get("single")
        if text is not None:
            yield match.start(), text


def statement_before(source, offset):
    """The statement a literal is part of, up to the literal: from the end of the one before."""
    before = source[:offset]
    start = max(before.rfind(";"), before.rfind("{\n"), before.rfind("\n}"))
    return before[start + 1:]


def line_of(source, offset):
    return source.count("\n", 0, offset) + 1


def is_phrase(text):
    return PHRASE.search(text) is not None


def cxx_findings(root):
    found = []
    base = root / CXX_ROOT
    for path in sorted(base.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.is_relative_to(root / TABLE_FOLDER):
            continue
        relative = path.relative_to(base).as_posix()
        allowed = NOT_SHOWN.get(relative, set())
        source = path.read_text(encoding="utf-8")
        for offset, text in literals(source, CXX_TOKENS):
            word = CAPITALISED_WORD.fullmatch(text) is not None
            if not (is_phrase(text) or word) or text in allowed or FRENCH.search(text):
                continue
            statement = statement_before(source, offset)
            if NOT_SHOWN_STATEMENT.search(statement):
                continue
            if word and DBUS_STATEMENT.search(statement):
                continue
            found.append(f"{CXX_ROOT}/{relative}:{line_of(source, offset)}: \"{text}\"")
    return found


def qml_findings(root):
    found = []
    base = root / QML_ROOT
    for path in sorted(base.rglob("*")):
        if path.suffix not in (".qml", ".js"):
            continue
        source = path.read_text(encoding="utf-8")
        for offset, text in literals(source, QML_TOKENS):
            line_start = source.rfind("\n", 0, offset) + 1
            if QML_NAMING.search(source[line_start:offset]):
                continue
            if is_phrase(text) or CAPITALISED_WORD.fullmatch(text):
                relative = path.relative_to(root).as_posix()
                found.append(f"{relative}:{line_of(source, offset)}: \"{text}\"")
        for match in re.finditer(r"\bqsTr\s*\(", source):
            relative = path.relative_to(root).as_posix()
            found.append(f"{relative}:{line_of(source, match.start())}: qsTr")
    return found


def table_files(root):
    return sorted(path for path in (root / TABLE_FOLDER).rglob("*") if path.suffix in (".h", ".cpp"))


def table_findings(root):
    found = []
    seen = {}
    for path in table_files(root):
        name = path.relative_to(root).as_posix()
        source = path.read_text(encoding="utf-8")
        for offset, text in literals(source, CXX_TOKENS):
            if OTHER_SYSTEM.search(text):
                found.append(f"{name}:{line_of(source, offset)}: \"{text}\" names the other "
                             "system; write the Linux words")
            if not re.search(r"[A-Za-z]{2,}", text):
                continue
            where = f"{name}:{line_of(source, offset)}"
            if text in seen:
                found.append(f"{where}: \"{text}\" is written twice (also {seen[text]}); name "
                             "the first one")
            else:
                seen[text] = where
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    outside = cxx_findings(root) + qml_findings(root)
    for finding in outside:
        print(f"{finding}: a text outside the text table ({TABLE_FOLDER})")
    inside = table_findings(root)
    for finding in inside:
        print(finding)
    return 1 if outside or inside else 0


if __name__ == "__main__":
    sys.exit(main())
