"""`cmake --install` of the built tree into a staging folder (DESTDIR), as a packager makes it: under
the prefix the build was configured for, every program that an installed file names (the units'
Exec lines, the desktop entry's Exec) is there, the application's path compiled into the helper is
where the application went, and the desktop entry is valid; asked for another prefix, the install
stops with one line naming the configured prefix and how to build for the other, having written
nothing.

    /usr/bin/python3 Tests/Install/install_test.py <cmake> <build folder> <configured prefix> \
        <installed application path> <case>
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

CMAKE = BUILD = PREFIX = APP_EXECUTABLE = None

# Keys whose value starts with a program: systemd's Exec lines and the desktop entry's.
PROGRAM_KEYS = re.compile(
    r"^(ExecStart|ExecStartPre|ExecStartPost|ExecCondition|ExecReload|ExecStop|ExecStopPost"
    r"|Exec|TryExec)\s*=\s*(.*)$")
# The prefixes systemd allows before an Exec line's program.
SYSTEMD_EXEC_FLAGS = "@-:+!"
# An absolute path in text, not part of a URL or of a longer word.
ABSOLUTE_PATH = re.compile(r"(?<![\w.:/~-])(/[\w.+@-]+(?:/[\w.+@-]+)*)")
# Where the application names its installed helper and units; the test only needs them present.
HELPER_NAME = "com.vornstead.helper"
DESKTOP_ENTRY = "com.vornstead.app.desktop"


def other_prefix(configured):
    return "/usr/local" if configured.rstrip("/") == "/usr" else "/usr"


# How the prefix is given to `cmake --install` (None: not given, the configured one applies), by
# case name; each case is one ctest (Tests/Install/CMakeLists.txt lists the names).
ACCEPTED = {
    "WithoutAPrefix": lambda configured: None,
    "WithTheConfiguredPrefix": lambda configured: configured,
    "WithTheConfiguredPrefixAndASlash": lambda configured: configured.rstrip("/") + "/",
}
REFUSED = {
    "UnderAnotherPrefix": other_prefix,
    "UnderAFolderOfTheConfiguredPrefix": lambda configured: configured.rstrip("/") + "/opt",
}


def staged(destdir, path):
    return os.path.join(destdir, path.lstrip("/"))


def files_below(folder):
    found = []
    for root, _, names in os.walk(folder):
        found.extend(os.path.join(root, name) for name in names)
    return sorted(found)


def text_of(path):
    if os.path.islink(path):
        return None
    with open(path, "rb") as stream:
        data = stream.read()
    if b"\0" in data:
        return None
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def program_of(key, value):
    if key.startswith("Exec") and key != "Exec":
        value = value.lstrip(SYSTEMD_EXEC_FLAGS)
    words = shlex.split(value)
    return words[0] if words else ""


class Installing(unittest.TestCase):
    def setUp(self):
        self.destdir = tempfile.mkdtemp(prefix="tarnel-install-")
        self.addCleanup(shutil.rmtree, self.destdir, True)
        # `cmake --install` rewrites the build's install_manifest.txt, which the README uses to
        # remove a real installation: keep the user's.
        self.manifest = os.path.join(BUILD, "install_manifest.txt")
        self.manifest_before = None
        if os.path.exists(self.manifest):
            with open(self.manifest, "rb") as stream:
                self.manifest_before = stream.read()
        self.addCleanup(self.restore_manifest)

    def restore_manifest(self):
        if self.manifest_before is None:
            if os.path.exists(self.manifest):
                os.remove(self.manifest)
        else:
            with open(self.manifest, "wb") as stream:
                stream.write(self.manifest_before)

    def install(self, prefix):
        command = [CMAKE, "--install", BUILD]
        if prefix is not None:
            command += ["--prefix", prefix]
        environment = dict(os.environ, DESTDIR=self.destdir)
        return subprocess.run(command, env=environment, capture_output=True, text=True,
                              timeout=240)

    def installs_everything_it_names(self, prefix):
        result = self.install(prefix)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        installed = files_below(self.destdir)
        self.assertTrue(installed, "nothing was installed")
        installed_prefix = os.path.normpath(prefix or PREFIX)

        programs = {}
        for path in installed:
            text = text_of(path)
            if text is None:
                continue
            for line in text.splitlines():
                match = PROGRAM_KEYS.match(line.strip())
                if match:
                    programs.setdefault(os.path.basename(path), []).append(
                        (match.group(1), program_of(match.group(1), match.group(2))))
                for named in ABSOLUTE_PATH.findall(line):
                    if named.startswith(installed_prefix + "/"):
                        self.assertTrue(os.path.lexists(staged(self.destdir, named)),
                                        f"{path} names {named}, which was not installed")

        self.assertIn(HELPER_NAME + ".service", programs, "no unit starts the helper")
        self.assertIn(DESKTOP_ENTRY, programs, "no desktop entry starts the application")
        for file, named in programs.items():
            for key, program in named:
                with self.subTest(file=file, key=key):
                    self.assertTrue(os.path.isabs(program), f"{file}: {key}={program}")
                    where = staged(self.destdir, program)
                    self.assertTrue(os.path.isfile(where) and os.access(where, os.X_OK),
                                    f"{file}: {key} runs {program}, which was not installed")

        # The helper accepts only the application at the path it was built with.
        application = staged(self.destdir, APP_EXECUTABLE)
        self.assertTrue(os.path.isfile(application) and os.access(application, os.X_OK),
                        f"the application is not installed at {APP_EXECUTABLE}")
        helpers = [path for path in installed if os.path.basename(path) == HELPER_NAME]
        self.assertEqual(len(helpers), 1, installed)
        with open(helpers[0], "rb") as stream:
            self.assertIn(APP_EXECUTABLE.encode() + b"\0", stream.read())

        entries = [path for path in installed if path.endswith(".desktop")]
        self.assertTrue(entries)
        for entry in entries:
            validation = subprocess.run(["desktop-file-validate", entry], capture_output=True,
                                        text=True, timeout=60)
            self.assertEqual((validation.returncode, validation.stdout + validation.stderr),
                             (0, ""), entry)

    def is_refused_having_written_nothing(self, prefix):
        result = self.install(prefix)
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        configured = os.path.normpath(PREFIX)
        lines = [line for line in result.stderr.splitlines()
                 if f"configured for the prefix {configured} " in line]
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn(f"-DCMAKE_INSTALL_PREFIX={os.path.normpath(prefix)} ", lines[0])
        self.assertEqual(os.listdir(self.destdir), [])
        self.assertNotIn("Installing:", result.stdout)
        if self.manifest_before is None:
            self.assertFalse(os.path.exists(self.manifest), "a manifest was written")
        else:
            with open(self.manifest, "rb") as stream:
                self.assertEqual(stream.read(), self.manifest_before, "the manifest was rewritten")


def add_cases():
    for name, prefix in ACCEPTED.items():
        setattr(Installing, f"test_{name}",
                lambda self, prefix=prefix: self.installs_everything_it_names(prefix(PREFIX)))
    for name, prefix in REFUSED.items():
        setattr(Installing, f"test_{name}",
                lambda self, prefix=prefix: self.is_refused_having_written_nothing(prefix(PREFIX)))


add_cases()

if __name__ == "__main__":
    CMAKE, BUILD, PREFIX, APP_EXECUTABLE, case = sys.argv[1:6]
    if case not in ACCEPTED and case not in REFUSED:
        sys.exit(f"unknown case {case}")
    unittest.main(argv=[sys.argv[0], f"Installing.test_{case}"], verbosity=2)
