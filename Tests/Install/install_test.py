"""`cmake --install` of a build, as a user or a packager makes it: under the prefix the build was
configured for, however it is named, every program that an installed file names (the units' Exec
lines, the desktop entry's Exec) is there, the application's path that the helper carries is where
the application went, as the kernel will name it, and the desktop entry is valid; asked for another
prefix, the install stops with one line naming the configured prefix and how to build for the
other, having written nothing.

The cases of this build install it into a staging folder (DESTDIR). The others configure the
sources anew for a prefix of their own (the root, one reached through a symbolic link, one with
characters that scripts, units and desktop entries treat apart) and install that build; its
programs are this build's, since everything that carries the prefix (the identity tables, the units,
the desktop entry, the install script) is made when the build is configured.

    /usr/bin/python3 Tests/Install/install_test.py <cmake> <source folder> <build folder> \
        <configured prefix> <installed application path> <case>
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
from typing import Callable, NamedTuple, Optional

CMAKE = SOURCE = BUILD = PREFIX = APP_EXECUTABLE = None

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
# The programs a build installs, which the builds configured anew take from this one.
PROGRAMS = ["App/tarnel", "Helper/" + HELPER_NAME, "AgentCLI/tarnel-agent"]
IDENTITY_TABLE = os.path.join("Helper", HELPER_NAME + "_identity.cpp")
APP_EXECUTABLE_ENTRY = re.compile(r'\{"BrandAppExecutable", "((?:[^"\\]|\\.)*)"\}')
# Blanks, CMake's brackets, the sign of variables (CMake's, systemd's and the shell's), systemd's
# specifier sign, and more characters that a desktop entry's Exec quotes. (CMake itself takes a
# backslash for a slash in a prefix, and writes double quotes into its install script as they are.)
ODD_CHARACTERS = "odd ]==] [=[ $HOME 'x' 100% #(y)&"


def other_prefix(configured):
    return "/usr/local" if configured.rstrip("/") == "/usr" else "/usr"


class Case(NamedTuple):
    # The prefix given to `cmake --install` (None: not given, the configured one applies), from the
    # configured prefix and a scratch folder.
    prefix: Callable[[str, str], Optional[str]]
    # Where `cmake --install` runs (None: where the test runs).
    folder: Callable[[str, str], Optional[str]] = lambda configured, scratch: None


# The cases of this build, by name; each case is one ctest (Tests/Install/CMakeLists.txt lists the
# names).
ACCEPTED = {
    "WithoutAPrefix": Case(lambda configured, scratch: None),
    "WithTheConfiguredPrefix": Case(lambda configured, scratch: configured),
    "WithTheConfiguredPrefixAndASlash": Case(lambda configured, scratch: configured.rstrip("/") + "/"),
    # A relative prefix is taken from the folder the install runs in, as CMake takes it.
    "WithTheConfiguredPrefixRelativeToTheWorkingFolder": Case(
        lambda configured, scratch: os.path.relpath(configured, os.path.dirname(configured)),
        lambda configured, scratch: os.path.dirname(configured)),
}
REFUSED = {
    "UnderAnotherPrefix": Case(lambda configured, scratch: other_prefix(configured)),
    "UnderAFolderOfTheConfiguredPrefix": Case(
        lambda configured, scratch: configured.rstrip("/") + "/opt"),
    "UnderARelativePrefixNamingAnotherFolder": Case(lambda configured, scratch: "usr",
                                                    lambda configured, scratch: scratch),
}


class Anew(NamedTuple):
    # The prefix the build is configured for, and another one, from a scratch folder.
    prefix: Callable[[str], str]
    other: Callable[[str], str]


# The builds configured anew, installed with their prefix as configured, without one, and with the
# other one, which is refused.
CONFIGURED = {
    "ForTheRoot": Anew(lambda scratch: "/", lambda scratch: "/usr"),
    "ForAPrefixWithOddCharacters": Anew(
        lambda scratch: os.path.join(scratch, ODD_CHARACTERS),
        lambda scratch: os.path.join(scratch, "other " + ODD_CHARACTERS)),
}


def staged(destdir, path):
    return os.path.join(destdir, path.lstrip("/")) if destdir else path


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


def first_word(value, escaped_in_quotes):
    """The first word of a command line, quoted with double quotes where it holds blanks, in which
    a backslash takes the next character as it is when that is one of `escaped_in_quotes`."""
    if not value.startswith('"'):
        return value.split()[0] if value.split() else ""
    word, index = "", 1
    while index < len(value) and value[index] != '"':
        if value[index] == "\\" and index + 1 < len(value) and value[index + 1] in escaped_in_quotes:
            index += 1
        word += value[index]
        index += 1
    return word


def program_of(file, key, value):
    if file.endswith(".desktop"):
        # The key file's string escapes, then Exec's quoting, then its field codes.
        value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(
            m.group(1), m.group(1)), value)
        return first_word(value, '"`$\\').replace("%%", "%")
    # systemd's quoting, then its specifiers and variables.
    value = value.lstrip(SYSTEMD_EXEC_FLAGS)
    return first_word(value, '"\\').replace("%%", "%").replace("$$", "$")


def carried_app_executable(build):
    """The application's path in the helper's identity table, as the build compiles it."""
    with open(os.path.join(build, IDENTITY_TABLE), encoding="utf-8") as stream:
        found = APP_EXECUTABLE_ENTRY.search(stream.read())
    assert found, f"no application path in {IDENTITY_TABLE}"
    return re.sub(r"\\(.)", r"\1", found.group(1))


def refusals(result, marker):
    return [line for line in result.stderr.splitlines() if marker in line]


class Installing(unittest.TestCase):
    def setUp(self):
        self.scratch = os.path.realpath(tempfile.mkdtemp(prefix="tarnel-install-"))
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.destdir = os.path.join(self.scratch, "staged")
        os.mkdir(self.destdir)
        self.build = BUILD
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

    def empty_the_stage(self):
        shutil.rmtree(self.destdir)
        os.mkdir(self.destdir)

    def configure_anew(self, prefix, *options):
        """A build of the sources configured for `prefix`, with this build's programs in it."""
        self.build = os.path.join(self.scratch, "build")
        with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as stream:
            generator = re.search(r"^CMAKE_GENERATOR:INTERNAL=(.*)$", stream.read(), re.M).group(1)
        result = subprocess.run(
            [CMAKE, "-S", SOURCE, "-B", self.build, "-G", generator, "-DTARNEL_BUILD_TESTS=OFF",
             f"-DCMAKE_INSTALL_PREFIX={prefix}", *options],
            capture_output=True, text=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for program in PROGRAMS:
            shutil.copy2(os.path.join(BUILD, program), os.path.join(self.build, program))

    def install(self, prefix, folder=None, destdir=True):
        command = [CMAKE, "--install", self.build]
        if prefix is not None:
            command += ["--prefix", prefix]
        environment = dict(os.environ)
        environment.pop("DESTDIR", None)
        if destdir:
            environment["DESTDIR"] = self.destdir
        return subprocess.run(command, env=environment, cwd=folder, capture_output=True, text=True,
                              timeout=240)

    def installs_everything_it_names(self, configured, app_executable, result, destdir=True):
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = self.destdir if destdir else configured
        installed = files_below(root)
        self.assertTrue(installed, "nothing was installed")
        # GNUInstallDirs puts a build for the root under /usr, but for /etc and /var.
        under = "/usr" if configured == "/" else os.path.normpath(configured)
        # Installed for real, the files name the folders as the links lead.
        roots = {under + "/", os.path.realpath(under) + "/"}
        stage = self.destdir if destdir else None

        programs = {}
        for path in installed:
            text = text_of(path)
            if text is None:
                continue
            file = os.path.basename(path)
            for line in text.splitlines():
                match = PROGRAM_KEYS.match(line.strip())
                if match:
                    programs.setdefault(file, []).append(
                        (match.group(1), program_of(file, match.group(1), match.group(2))))
                for named in ABSOLUTE_PATH.findall(line):
                    if named.startswith(tuple(roots)):
                        self.assertTrue(os.path.lexists(staged(stage, named)),
                                        f"{path} names {named}, which was not installed")

        self.assertIn(HELPER_NAME + ".service", programs, "no unit starts the helper")
        self.assertIn(DESKTOP_ENTRY, programs, "no desktop entry starts the application")
        for file, named in programs.items():
            for key, program in named:
                with self.subTest(file=file, key=key):
                    self.assertTrue(os.path.isabs(program), f"{file}: {key}={program}")
                    where = staged(stage, program)
                    self.assertTrue(os.path.isfile(where) and os.access(where, os.X_OK),
                                    f"{file}: {key} runs {program}, which was not installed")

        # The helper accepts only the application at the path it was built with.
        application = staged(stage, app_executable)
        self.assertTrue(os.path.isfile(application) and os.access(application, os.X_OK),
                        f"the application is not installed at {app_executable}")
        helpers = [path for path in installed if os.path.basename(path) == HELPER_NAME]
        self.assertEqual(len(helpers), 1, installed)
        if self.build == BUILD:
            with open(helpers[0], "rb") as stream:
                self.assertIn(app_executable.encode() + b"\0", stream.read())

        entries = [path for path in installed if path.endswith(".desktop")]
        self.assertTrue(entries)
        for entry in entries:
            validation = subprocess.run(["desktop-file-validate", entry], capture_output=True,
                                        text=True, timeout=60)
            self.assertEqual((validation.returncode, validation.stdout + validation.stderr),
                             (0, ""), entry)

    def is_refused_having_written_nothing(self, configured, asked, result, folder=None):
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        lines = refusals(result, f"configured for the prefix {os.path.normpath(configured)} ")
        self.assertEqual(len(lines), 1, result.stderr)
        # The line's command configures for the prefix asked, named from the root.
        command = lines[0].split("for that prefix first: ", 1)[1]
        expected = os.path.normpath(os.path.join(folder or os.getcwd(), asked))
        self.assertIn(f"-DCMAKE_INSTALL_PREFIX={expected}", shlex.split(command), lines[0])
        self.has_written_nothing(result)

    def has_written_nothing(self, result):
        self.assertEqual(os.listdir(self.destdir), [])
        self.assertNotIn("Installing:", result.stdout)
        if self.build != BUILD:
            return
        if self.manifest_before is None:
            self.assertFalse(os.path.exists(self.manifest), "a manifest was written")
        else:
            with open(self.manifest, "rb") as stream:
                self.assertEqual(stream.read(), self.manifest_before, "the manifest was rewritten")

    def test_ForAPrefixThroughASymbolicLink(self):
        # Made by the install, below a folder that a link leads to.
        os.mkdir(os.path.join(self.scratch, "real"))
        link = os.path.join(self.scratch, "link")
        os.symlink("real", link)
        configured = os.path.join(link, "prefix")
        # Installed for real, so that the kernel resolves the link: the polkit action stays here.
        self.configure_anew(configured,
                            f"-DTARNEL_POLKIT_ACTIONS_DIR={os.path.join(self.scratch, 'polkit')}")
        app_executable = carried_app_executable(self.build)
        self.assertEqual(app_executable,
                         os.path.join(self.scratch, "real", "prefix", "bin", "tarnel"))
        for asked in (None, os.path.join(self.scratch, "real", "prefix")):
            with self.subTest(prefix=asked):
                result = self.install(asked, destdir=False)
                self.installs_everything_it_names(configured, app_executable, result,
                                                  destdir=False)
                self.assertEqual(os.path.realpath(os.path.join(configured, "bin", "tarnel")),
                                 app_executable)

        # Leading elsewhere since the build was configured, the link stops the install.
        os.mkdir(os.path.join(self.scratch, "elsewhere"))
        os.remove(link)
        os.symlink("elsewhere", link)
        result = self.install(None, destdir=False)
        self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
        lines = refusals(result, " leads to ")
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn(os.path.join(self.scratch, "elsewhere", "prefix", "bin"), lines[0])
        self.assertEqual(os.listdir(os.path.join(self.scratch, "elsewhere")), [])


def add_cases():
    for name, case in ACCEPTED.items():
        def accepted(self, case=case):
            folder = case.folder(PREFIX, self.scratch)
            result = self.install(case.prefix(PREFIX, self.scratch), folder)
            self.installs_everything_it_names(PREFIX, APP_EXECUTABLE, result)
        setattr(Installing, f"test_{name}", accepted)
    for name, case in REFUSED.items():
        def refused(self, case=case):
            folder = case.folder(PREFIX, self.scratch)
            asked = case.prefix(PREFIX, self.scratch)
            self.is_refused_having_written_nothing(PREFIX, asked, self.install(asked, folder),
                                                   folder)
        setattr(Installing, f"test_{name}", refused)
    for name, anew in CONFIGURED.items():
        def configured_anew(self, anew=anew):
            configured = anew.prefix(self.scratch)
            self.configure_anew(configured)
            app_executable = carried_app_executable(self.build)
            for asked in (None, configured):
                with self.subTest(prefix=asked):
                    self.installs_everything_it_names(configured, app_executable,
                                                      self.install(asked))
            self.empty_the_stage()
            asked = anew.other(self.scratch)
            self.is_refused_having_written_nothing(configured, asked, self.install(asked))
        setattr(Installing, f"test_{name}", configured_anew)


add_cases()

if __name__ == "__main__":
    CMAKE, SOURCE, BUILD, PREFIX, APP_EXECUTABLE, case = sys.argv[1:7]
    if not hasattr(Installing, f"test_{case}"):
        sys.exit(f"unknown case {case}")
    unittest.main(argv=[sys.argv[0], f"Installing.test_{case}"], verbosity=2)
