"""A private desktop for running the built tarnel as a user would: an Xvfb display, a session bus
and a system bus of our own with dbusmock's logind, UPower and notification daemon, a power
management inhibitor service and a tray watcher, and a temporary home. Shared by the smoke test and
the idle benchmark; nothing here touches the machine's own buses, home or display.

Run with /usr/bin/python3, which has dbus and dbusmock.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

import dbus

MOCK_INTERFACE = "org.freedesktop.DBus.Mock"
WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
INHIBIT_NAME = "org.freedesktop.PowerManagement"
INHIBIT_PATH = "/org/freedesktop/PowerManagement/Inhibit"
INHIBIT_INTERFACE = "org.freedesktop.PowerManagement.Inhibit"
LOGIND_NAME = "org.freedesktop.login1"
LOGIND_PATH = "/org/freedesktop/login1"
ITEM_PATH = "/StatusNotifierItem"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
APP_BUNDLE_ID = "com.vornstead.app"
SESSION_SERVICES = "/usr/share/dbus-1/services"
GNOME_SHELL_NAME = "org.gnome.Shell"
GNOME_SHELL_PATH = "/org/gnome/Shell"
APPINDICATOR_EXTENSION = "ubuntu-appindicators@ubuntu.com"

# Only a watchdog for a broken run: every wait returns as soon as its condition holds.
PATIENCE_SECONDS = 60
POLL_SECONDS = 0.05


def wait_until(condition, what, patience=PATIENCE_SECONDS):
    """Polls `condition` until it returns something true; raises naming `what` past the patience."""
    deadline = time.monotonic() + patience
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError("gave up waiting for " + what)
        time.sleep(POLL_SECONDS)


def bus_config(kind, socket_path, service_folder=None):
    services = f"<servicedir>{service_folder}</servicedir>" if service_folder else ""
    return f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>{kind}</type>
  <listen>unix:path={socket_path}</listen>
  <auth>EXTERNAL</auth>
  {services}
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
"""


class Desktop:
    """The display, the buses and the services. `tray` and `services` leave out the tray watcher
    and every system service, to see the application start without them. `glx` gives the display
    the OpenGL extension a desktop's compositing shell needs; `session_services` names the
    services of this machine the session bus starts on demand (the settings store of GNOME's
    programs, for one)."""

    def __init__(self, tray=True, services=True, onboarded=True, screen="1280x800x24", glx=False,
                 session_services=()):
        self.tray = tray
        self.services = services
        self.screen = screen
        self.glx = glx
        self.session_services = session_services
        self.processes = []
        # A short folder: socket paths must fit in 108 bytes.
        self.folder = tempfile.mkdtemp(prefix="tarnel-smoke-", dir="/tmp")
        self.home = os.path.join(self.folder, "home")
        self.config_home = os.path.join(self.folder, "config")
        self.data_home = os.path.join(self.folder, "data")
        self.runtime = os.path.join(self.folder, "runtime")
        for path in (self.home, self.config_home, self.data_home, self.runtime):
            os.makedirs(path, mode=0o700)
        if onboarded:
            # A user past the first run: no first-run window stands beside the panel.
            self.write_defaults('{"didFinishOnboarding": true}\n')
        self.display = None
        self.addresses = {}
        self.connections = {}

    def write_defaults(self, text):
        """Replaces the application's defaults file."""
        folder = os.path.join(self.config_home, "Tarnel")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        with open(os.path.join(folder, "defaults.json"), "w") as defaults:
            defaults.write(text)

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def environment(self):
        """The environment of a process on this desktop, the application included."""
        env = self.bus_daemon_environment()
        env.update(DBUS_SESSION_BUS_ADDRESS=self.addresses["session"],
                   DBUS_SYSTEM_BUS_ADDRESS=self.addresses["system"])
        return env

    def bus_daemon_environment(self):
        """The desktop's environment without its buses: the buses' own, which the services they
        start inherit (their settings and files go to the desktop's home)."""
        env = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("XDG_", "DBUS_", "QT_", "WAYLAND_"))
        }
        env.update(
            HOME=self.home,
            XDG_CONFIG_HOME=self.config_home,
            XDG_DATA_HOME=self.data_home,
            XDG_CACHE_HOME=os.path.join(self.folder, "cache"),
            XDG_RUNTIME_DIR=self.runtime,
            DISPLAY=self.display,
        )
        return env

    def start(self):
        self.start_display()
        for kind in ("system", "session"):
            self.start_bus(kind)
        if self.services:
            self.start_mock("system", ["--template", "logind"], LOGIND_NAME)
            self.start_mock("system", ["--template", "upower"], "org.freedesktop.UPower")
            self.start_mock("session", ["--template", "notification_daemon"],
                            "org.freedesktop.Notifications")
            self.start_inhibitor_service()
        if self.tray:
            self.start_watcher()

    def stop(self):
        for bus in self.connections.values():
            bus.close()
        self.connections.clear()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(PATIENCE_SECONDS)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process.stdout:
                process.stdout.close()
        self.processes.clear()
        shutil.rmtree(self.folder, ignore_errors=True)

    def spawn(self, argv, env=None, log_name=None):
        log = open(os.path.join(self.folder, log_name), "wb") if log_name else subprocess.DEVNULL
        process = subprocess.Popen(argv, env=env or self.environment(), stdout=log,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if log_name:
            log.close()  # the child has its own copy
        self.processes.append(process)
        return process

    def start_display(self):
        read_end, write_end = os.pipe()
        extensions = ["+extension", "GLX"] if self.glx else []
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0",
             self.screen] + extensions,
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb printed no display number")
        self.display = ":" + number

    def start_bus(self, kind):
        config = os.path.join(self.folder, kind + ".conf")
        service_folder = None
        if kind == "session" and self.session_services:
            service_folder = os.path.join(self.folder, "services")
            os.makedirs(service_folder)
            for service in self.session_services:
                shutil.copy(os.path.join(SESSION_SERVICES, service + ".service"), service_folder)
        with open(config, "w") as out:
            out.write(bus_config(kind, os.path.join(self.folder, kind + "_bus_socket"),
                                 service_folder))
        process = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + config, "--nofork", "--nosyslog",
             "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env=self.bus_daemon_environment())
        self.processes.append(process)
        address = process.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon printed no address")
        self.addresses[kind] = address
        self.connections[kind] = dbus.bus.BusConnection(address)

    def bus(self, kind):
        return self.connections[kind]

    def has_name(self, kind, name):
        return bool(self.bus(kind).name_has_owner(name))

    def start_mock(self, kind, arguments, name, log_name=None):
        self.spawn(["/usr/bin/python3", "-m", "dbusmock", "--" + kind] + arguments,
                   log_name=log_name or "mock-" + name + ".log")
        wait_until(lambda: self.has_name(kind, name), name + " on the " + kind + " bus")

    def mock(self, kind, name, path):
        return dbus.Interface(self.bus(kind).get_object(name, path), MOCK_INTERFACE)

    def start_inhibitor_service(self):
        self.start_mock("session", [INHIBIT_NAME, INHIBIT_PATH, INHIBIT_INTERFACE], INHIBIT_NAME)
        mock = self.mock("session", INHIBIT_NAME, INHIBIT_PATH)
        mock.AddMethod(INHIBIT_INTERFACE, "Inhibit", "ss", "u", "ret = dbus.UInt32(7)")
        mock.AddMethod(INHIBIT_INTERFACE, "UnInhibit", "u", "", "")

    def start_watcher(self):
        self.start_mock("session", [WATCHER_NAME, WATCHER_PATH, WATCHER_NAME], WATCHER_NAME)
        mock = self.mock("session", WATCHER_NAME, WATCHER_PATH)
        mock.AddMethod(WATCHER_NAME, "RegisterStatusNotifierItem", "s", "", "")
        mock.AddMethod(WATCHER_NAME, "RegisterStatusNotifierHost", "s", "", "")
        mock.AddProperty(WATCHER_NAME, "IsStatusNotifierHostRegistered", dbus.Boolean(True))
        mock.AddProperty(WATCHER_NAME, "ProtocolVersion", dbus.Int32(0))
        mock.AddProperty(WATCHER_NAME, "RegisteredStatusNotifierItems",
                         dbus.Array([], signature="s"))

    def calls(self, kind, name, path, method):
        """The arguments of every call of `method` the mock has seen, oldest first."""
        return [list(args) for _, called, args in self.mock(kind, name, path).GetCalls()
                if called == method]

    def registered_items(self):
        return self.calls("session", WATCHER_NAME, WATCHER_PATH, "RegisterStatusNotifierItem")

    def inhibit_calls(self):
        return (self.calls("session", INHIBIT_NAME, INHIBIT_PATH, "Inhibit"),
                self.calls("session", INHIBIT_NAME, INHIBIT_PATH, "UnInhibit"))

    def logind_inhibitors(self):
        """logind's inhibitors as (what, who, why, mode)."""
        manager = dbus.Interface(self.bus("system").get_object(LOGIND_NAME, LOGIND_PATH),
                                 "org.freedesktop.login1.Manager")
        return [tuple(str(field) for field in entry[:4]) for entry in manager.ListInhibitors()]

    def connection_of(self, pid):
        """The session-bus unique name that process `pid` holds, or None."""
        driver = dbus.Interface(self.bus("session").get_object("org.freedesktop.DBus",
                                                               "/org/freedesktop/DBus"),
                                "org.freedesktop.DBus")
        for name in driver.ListNames():
            if not name.startswith(":"):
                continue
            try:
                if driver.GetConnectionUnixProcessID(name) == pid:
                    return str(name)
            except dbus.DBusException:
                continue
        return None

    def x(self, *arguments):
        """Runs xdotool on this display; its standard output."""
        return subprocess.run(["xdotool"] + list(arguments), env=self.environment(),
                              capture_output=True, text=True, check=False).stdout

    def start_window_manager(self):
        """openbox, once it manages the screen: it frames each new window before mapping it, as a
        user's desktop does. Its process."""
        manager = self.spawn(["openbox", "--sm-disable"], log_name="openbox.log")
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), "openbox to manage the screen")
        return manager

    def start_gnome_shell(self):
        """GNOME Shell 43 on X11, the window manager and compositor, with Debian's AppIndicator
        extension as its tray host, once its watcher is on the bus and the overview it opens with
        is closed. Its process. The desktop needs `glx` and the settings store
        (`session_services` "ca.desrt.dconf"), and no tray watcher of its own."""
        env = self.environment()
        env.update(LIBGL_ALWAYS_SOFTWARE="1", XDG_SESSION_TYPE="x11", XDG_CURRENT_DESKTOP="GNOME")
        for key, value in (("enabled-extensions", f"['{APPINDICATOR_EXTENSION}']"),
                           ("disable-user-extensions", "false"),
                           ("welcome-dialog-last-shown-version", "'999'")):
            subprocess.run(["gsettings", "set", "org.gnome.shell", key, value], env=env,
                           check=True, capture_output=True)
        shell = self.spawn(["gnome-shell", "--x11", "--replace"], env=env,
                           log_name="gnome-shell.log")
        wait_until(lambda: shell.poll() is not None or self.has_name("session", WATCHER_NAME),
                   "GNOME Shell's AppIndicator watcher")
        if shell.poll() is not None:
            raise RuntimeError("GNOME Shell ended as it started; see gnome-shell.log")
        # The extension may be on the bus before the shell's own object.
        wait_until(lambda: self.overview_active() is not None, "GNOME Shell's object")
        self.set_overview(False)
        return shell

    def gnome_shell(self, interface="org.freedesktop.DBus.Properties"):
        return dbus.Interface(self.bus("session").get_object(GNOME_SHELL_NAME, GNOME_SHELL_PATH),
                              interface)

    def overview_active(self):
        """Whether the overview shows; None while the shell has not made its object yet."""
        try:
            return bool(self.gnome_shell().Get(GNOME_SHELL_NAME, "OverviewActive"))
        except dbus.DBusException:
            return None

    def set_overview(self, active):
        self.gnome_shell().Set(GNOME_SHELL_NAME, "OverviewActive", dbus.Boolean(active))
        wait_until(lambda: self.overview_active() == active,
                   "the overview to " + ("open" if active else "close"))

    def visible_windows(self, pid):
        return self.x("search", "--onlyvisible", "--pid", str(pid)).split()

    def run(self, *argv):
        """Runs a program on this desktop; its standard output."""
        return subprocess.run(list(argv), env=self.environment(), capture_output=True, text=True,
                              check=False).stdout

    def geometry(self, window):
        """(x, y, width, height) of `window` on the screen, in the X server's pixels."""
        fields = {}
        for line in self.run("xwininfo", "-id", str(window)).splitlines():
            name, _, value = line.partition(":")
            fields[name.strip()] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def window_property(self, window, name):
        """What xprop says of one property of `window`, after the "=" or ":"; None without it."""
        line = self.run("xprop", "-id", str(window), name).strip()
        if line.endswith("not found."):
            return None
        for separator in (" = ", ": "):
            if separator in line:
                return line.split(separator, 1)[1]
        return None


class Application:
    """The built tarnel on a desktop, with its standard error kept in a file."""

    def __init__(self, desktop, executable, name="tarnel", extra_environment=None, arguments=()):
        self.desktop = desktop
        self.log_path = os.path.join(desktop.folder, name + ".stderr")
        env = desktop.environment()
        env.update(extra_environment or {})
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([executable] + list(arguments), env=env,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    @property
    def pid(self):
        return self.process.pid

    def log(self):
        with open(self.log_path, errors="replace") as text:
            return text.read()

    def wait_for_log(self, fragment):
        wait_until(lambda: fragment in self.log(), "'" + fragment + "' in the application's log")

    def wait_started(self):
        """Until the application serves later starts, which it does once start-up is done; False
        when it ended instead."""
        instance = os.path.join(self.desktop.runtime, APP_BUNDLE_ID + ".instance")
        wait_until(lambda: os.path.exists(instance) or self.process.poll() is not None,
                   "the application's instance socket")
        return self.process.poll() is None

    def panel_shown(self):
        return bool(self.desktop.visible_windows(self.pid))

    def wait_exit(self):
        return self.process.wait(PATIENCE_SECONDS)

    def terminate(self):
        """SIGTERM and the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.wait_exit()

    def ensure_gone(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def item(self):
        """The application's status item on the session bus."""
        name = wait_until(lambda: self.desktop.connection_of(self.pid),
                          "the application on the session bus")
        return dbus.Interface(self.desktop.bus("session").get_object(name, ITEM_PATH),
                              ITEM_INTERFACE)
