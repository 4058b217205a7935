/*
 * Runs private system and session dbus-daemon processes under a fresh /tmp folder and points this
 * process's DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS at them. It then starts
 * python-dbusmock processes on those buses, which tests drive through the
 * org.freedesktop.DBus.Mock interface. `PrivateBus::start` creates the folder, saves the old
 * addresses, starts both daemons and opens one control connection to each. `startMock` spawns a
 * mock and waits until it owns its bus name. Each child gets an environment whose HOME, XDG
 * folders and bus addresses point into the private folder. The destructor undoes all of this in
 * reverse: mocks, connections, daemons, environment, folder.
 */
#include "PrivateBus.h"

#include "QtTestLoop.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// The process environment, copied into each child's environment.
extern char** environ;

namespace tarnel::test {
namespace {

using namespace std::chrono_literals;

// Bounds both the daemon printing its address and a mock claiming its bus name.
constexpr auto kStartTimeout = 20s;
// Each blocking call to a mock waits at most this many milliseconds for the reply.
constexpr auto kCallTimeoutMs = 10'000;
constexpr auto kPollStep = 10ms;
// Time a child has to exit after SIGTERM before it is sent SIGKILL.
constexpr auto kStopGrace = 3s;
constexpr char kPython[] = "/usr/bin/python3";
constexpr char kDaemon[] = "dbus-daemon";
constexpr char kMockInterface[] = "org.freedesktop.DBus.Mock";
// The descriptor number on which the daemon prints its address.
constexpr int kAddressFd = 3;

// Qt keys bus connections by name and hands back an existing connection when a name is reused, so
// every connection gets a fresh number.
std::atomic<int> connectionCounter{0};

// The policy lets any user own any name and send to or receive from anyone, so an unprivileged
// mock can claim names such as org.freedesktop.login1 on the private system bus.
std::string busConfig(BusKind bus, const std::filesystem::path& socket) {
    std::ostringstream text;
    text << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
         << "  <type>" << (bus == BusKind::system ? "system" : "session") << "</type>\n"
         << "  <listen>unix:path=" << socket.string() << "</listen>\n"
         << "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow user=\"*\"/>\n"
            "    <allow own=\"*\"/>\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow receive_sender=\"*\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "  </policy>\n"
            "</busconfig>\n";
    return text.str();
}

// The pointers point into `strings`, which must not change or go away while they are in use; the
// list ends with a null pointer, as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& string : strings) {
        result.push_back(string.data());
    }
    result.push_back(nullptr);
    return result;
}

// Starts `argv` with `environment`; its output goes to `outputFd`, and `passFd` (if any) stays
// open as descriptor `kAddressFd`. The child is killed when the test process dies.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> environment, int outputFd,
            int passFd = -1) {
    // Built before the fork so that the child only reads memory and does not allocate.
    auto args = pointers(argv);
    auto env = pointers(environment);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 if the fork failed, which `stop` ignores.
    if (pid != 0) {
        return pid;
    }
    // Only async-signal-safe calls from here on.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl ran, the death signal would never come, so the child gives
    // up.
    if (::getppid() != parent) {
        ::_exit(127);
    }
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    // The pipe was opened close-on-exec, but the descriptor dup2 makes does not carry that flag,
    // so descriptor 3 survives exec while the original does not.
    if (passFd >= 0) {
        ::dup2(passFd, kAddressFd);
    }
    ::execvpe(args[0], args.data(), env.data());
    ::_exit(127);
}

// Sends SIGTERM, then polls every 10 ms for up to 3 s before SIGKILL and a blocking wait; either
// way the child is reaped. A pid of zero or less means the process is not running or was already
// reaped.
void stop(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    QElapsedTimer timer;
    timer.start();
    // waitpid answers 0 while the child still runs; a reaped child or an error ends the loop.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (timer.elapsed() > std::chrono::milliseconds(kStopGrace).count()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        QThread::msleep(kPollStep.count());
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads the daemon's address line, waiting at most the start timeout.
std::expected<std::string, std::string> readAddress(int fd) {
    std::string line;
    QElapsedTimer timer;
    timer.start();
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::milliseconds(kStartTimeout).count() - timer.elapsed();
        if (left <= 0) {
            return std::unexpected("dbus-daemon printed no address in time");
        }
        pollfd entry{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes around again; the deadline check above ends the
        // wait.
        if (::poll(&entry, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char buffer[256];
        const auto count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            return std::unexpected("dbus-daemon ended before printing its address");
        }
        line.append(buffer, static_cast<std::size_t>(count));
    }
    return line.substr(0, line.find('\n'));
}

std::string errorText(const QDBusMessage& reply) {
    return (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
}

std::optional<std::string> environmentValue(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

// An address that was unset before is unset again instead of being set to an empty value.
void restoreEnvironment(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// GetCalls answers a(tsav), GetMethodCalls a(tav).
std::vector<MockCall> demarshalCalls(const QVariant& answer, bool withMethodName,
                                     const QString& method) {
    std::vector<MockCall> calls;
    const auto argument = answer.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        MockCall call{0, method, {}};
        argument.beginStructure();
        argument >> call.timestamp;
        if (withMethodName) {
            argument >> call.method;
        }
        argument >> call.args;
        argument.endStructure();
        calls.push_back(std::move(call));
    }
    argument.endArray();
    return calls;
}

// Registers once per process, on first use, before a QList<MockMethod> can be put into a QVariant
// and marshalled.
void registerMockTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<MockMethod>();
        qDBusRegisterMetaType<QList<MockMethod>>();
        return true;
    }();
    (void)registered;
}

} // namespace

// Written as a structure of four strings in the order dbusmock's AddObject expects for each
// method.
QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method) {
    argument.beginStructure();
    argument << method.name << method.inSignature << method.outSignature << method.code;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method) {
    argument.beginStructure();
    argument >> method.name >> method.inSignature >> method.outSignature >> method.code;
    argument.endStructure();
    return argument;
}

// The fields are the bus, name, path and interface, then the dbusmock template name and the JSON
// passed as its parameters.
MockSpec MockSpec::upower(QString parametersJSON) {
    return {BusKind::system,
            "org.freedesktop.UPower",
            "/org/freedesktop/UPower",
            "org.freedesktop.UPower",
            "upower",
            std::move(parametersJSON)};
}

MockSpec MockSpec::logind(QString parametersJSON) {
    return {BusKind::system,
            "org.freedesktop.login1",
            "/org/freedesktop/login1",
            "org.freedesktop.login1.Manager",
            "logind",
            std::move(parametersJSON)};
}

MockSpec MockSpec::notificationDaemon(QString parametersJSON) {
    return {BusKind::session,
            "org.freedesktop.Notifications",
            "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications",
            "notification_daemon",
            std::move(parametersJSON)};
}

MockSpec MockSpec::polkitd(QString parametersJSON) {
    return {BusKind::system,
            "org.freedesktop.PolicyKit1",
            "/org/freedesktop/PolicyKit1/Authority",
            "org.freedesktop.PolicyKit1.Authority",
            "polkitd",
            std::move(parametersJSON)};
}

// Without a template, `startMock` passes the name, path and interface on the command line, and the
// test adds methods and properties itself.
MockSpec MockSpec::adHoc(BusKind bus, QString busName, QString objectPath, QString interface) {
    return {bus, std::move(busName), std::move(objectPath), std::move(interface), {}, {}};
}

DBusMock::DBusMock(MockSpec spec, QDBusConnection control, pid_t pid, std::filesystem::path logFile)
    : spec_(std::move(spec)), control_(std::move(control)), pid_(pid),
      logFile_(std::move(logFile)) {}

// Resumed first: a stopped process would not act on SIGTERM, and `stop` would wait out its whole
// grace period before killing it.
DBusMock::~DBusMock() {
    resume();
    stop(pid_);
}

std::string DBusMock::log() const {
    return readFile(logFile_);
}

// Clearing the pid makes the destructor's `stop` do nothing for a process that is already reaped.
void DBusMock::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

// `stalled_` is set only if the signal was sent, and `resume` clears it with `exchange`, so each
// stall is followed by at most one SIGCONT.
void DBusMock::stall() {
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0) {
        stalled_ = true;
    }
}

void DBusMock::resume() {
    if (std::exchange(stalled_, false) && pid_ > 0) {
        ::kill(pid_, SIGCONT);
    }
}

// The call blocks on the control connection for at most 10 s. An error reply or a timeout becomes
// "name: message" text; a success returns the reply's arguments.
MockResult DBusMock::call(const QString& interface, const QString& method, const QVariantList& args,
                          const QString& path) {
    auto message = QDBusMessage::createMethodCall(spec_.busName, pathOr(path), interface, method);
    message.setArguments(args);
    const auto reply = control_.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return std::unexpected(errorText(reply));
    }
    return reply.arguments();
}

MockResult DBusMock::addMethod(const QString& interface, const QString& name,
                               const QString& inSignature, const QString& outSignature,
                               const QString& code, const QString& path) {
    return call(kMockInterface, "AddMethod", {interface, name, inSignature, outSignature, code},
                path);
}

MockResult DBusMock::addProperty(const QString& interface, const QString& name,
                                 const QVariant& value, const QString& path) {
    // Wrapping the value in QDBusVariant makes it travel as a D-Bus variant, as AddProperty
    // expects.
    return call(kMockInterface, "AddProperty",
                {interface, name, QVariant::fromValue(QDBusVariant(value))}, path);
}

MockResult DBusMock::setProperty(const QString& interface, const QString& name,
                                 const QVariant& value, const QString& path) {
    // Uses the standard Properties.Set rather than the mock interface.
    return call("org.freedesktop.DBus.Properties", "Set",
                {interface, name, QVariant::fromValue(QDBusVariant(value))}, path);
}

MockResult DBusMock::updateProperties(const QString& interface, const QVariantMap& properties,
                                      const QString& path) {
    return call(kMockInterface, "UpdateProperties", {interface, properties}, path);
}

std::expected<QVariant, std::string> DBusMock::property(const QString& interface,
                                                        const QString& name, const QString& path) {
    auto answer = call("org.freedesktop.DBus.Properties", "Get", {interface, name}, path);
    if (!answer) {
        return std::unexpected(answer.error());
    }
    // Properties.Get answers a single variant, unwrapped here to the plain value.
    return answer->value(0).value<QDBusVariant>().variant();
}

MockResult DBusMock::emitSignal(const QString& interface, const QString& name,
                                const QString& signature, const QVariantList& args,
                                const QString& path) {
    return call(kMockInterface, "EmitSignal", {interface, name, signature, args}, path);
}

MockResult DBusMock::addObject(const QString& path, const QString& interface,
                               const QVariantMap& properties, const QList<MockMethod>& methods) {
    // The method list can only be marshalled once its types are registered.
    registerMockTypes();
    return call(kMockInterface, "AddObject",
                {path, interface, properties, QVariant::fromValue(methods)});
}

// GetCalls entries carry the method name, so it is read from each one.
std::expected<std::vector<MockCall>, std::string> DBusMock::calls(const QString& path) {
    auto answer = call(kMockInterface, "GetCalls", {}, path);
    if (!answer) {
        return std::unexpected(answer.error());
    }
    return demarshalCalls(answer->value(0), true, {});
}

std::expected<std::vector<MockCall>, std::string> DBusMock::methodCalls(const QString& method,
                                                                        const QString& path) {
    auto answer = call(kMockInterface, "GetMethodCalls", {method}, path);
    if (!answer) {
        return std::unexpected(answer.error());
    }
    return demarshalCalls(answer->value(0), false, method);
}

// Drops what the mock has recorded so far for `path`.
MockResult DBusMock::clearCalls(const QString& path) {
    return call(kMockInterface, "ClearCalls", {}, path);
}

// On any early return the unique_ptr deletes the bus, whose destructor stops the daemons already
// started and removes the folder.
std::expected<std::unique_ptr<PrivateBus>, std::string> PrivateBus::start() {
    qtApplication();
    std::unique_ptr<PrivateBus> bus(new PrivateBus);
    // A short folder: a socket path must fit in 108 bytes.
    char pattern[] = "/tmp/tarnel-bus-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return std::unexpected(std::string("cannot create a folder: ") + std::strerror(errno));
    }
    bus->folder_ = pattern;
    for (const char* sub : {"home", "config", "data", "cache", "runtime"}) {
        std::filesystem::create_directories(bus->folder_ / sub);
    }
    // The runtime folder is made readable and writable by its owner only.
    std::filesystem::permissions(bus->folder_ / "runtime", std::filesystem::perms::owner_all);
    // Saved before any daemon starts so that the destructor can put them back.
    bus->savedSystemAddress_ = environmentValue("DBUS_SYSTEM_BUS_ADDRESS");
    bus->savedSessionAddress_ = environmentValue("DBUS_SESSION_BUS_ADDRESS");
    // The system bus starts first, so the session daemon's environment already carries the system
    // address.
    for (auto kind : {BusKind::system, BusKind::session}) {
        if (auto started = bus->startDaemon(kind); !started) {
            return std::unexpected(started.error());
        }
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->system_.address.toStdString().c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->session_.address.toStdString().c_str(), 1);
    return bus;
}

std::expected<void, std::string> PrivateBus::startDaemon(BusKind bus) {
    const std::string name = bus == BusKind::system ? "system" : "session";
    const auto config = folder_ / (name + ".conf");
    // The socket is named after the bus kind, beside its configuration file.
    std::ofstream(config) << busConfig(bus, folder_ / (name + "_bus_socket"));
    int addressPipe[2];
    if (::pipe2(addressPipe, O_CLOEXEC) != 0) {
        return std::unexpected(std::string("pipe: ") + std::strerror(errno));
    }
    const auto logPath = folder_ / (name + "-bus.log");
    const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    auto& entry = daemon(bus);
    entry.pid = spawn({kDaemon, "--config-file=" + config.string(), "--nofork", "--nosyslog",
                       "--print-address=" + std::to_string(kAddressFd)},
                      childEnvironment(), logFd, addressPipe[1]);
    ::close(logFd);
    ::close(addressPipe[1]);
    // The parent's write end was closed just above, so the read ends as soon as the daemon exits.
    auto address = readAddress(addressPipe[0]);
    ::close(addressPipe[0]);
    if (!address) {
        // The daemon's log is appended so that a failure says why it did not start.
        return std::unexpected(address.error() + ": " + readFile(logPath));
    }
    entry.address = QString::fromStdString(*address);
    // The name joins the bus kind, the process id and the counter, for example
    // "tarnel-test-control-system-4242" followed by "0".
    entry.controlName = QStringLiteral("tarnel-test-control-%1-%2")
                            .arg(QString::fromStdString(name))
                            .arg(::getpid());
    entry.controlName += QString::number(connectionCounter++);
    // Qt keeps the connection under `controlName`; `control`, `hasOwner` and every mock reach it
    // through that name.
    auto connection = QDBusConnection::connectToBus(entry.address, entry.controlName);
    if (!connection.isConnected()) {
        return std::unexpected("cannot connect to the private " + name +
                               " bus: " + connection.lastError().message().toStdString());
    }
    return {};
}

// Copies the environment without the seven variables it replaces, then adds its own values. A bus
// address is added only once that daemon is up, so the first daemon gets neither address.
std::vector<std::string> PrivateBus::childEnvironment() const {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        static constexpr std::string_view replaced[] = {"DBUS_SYSTEM_BUS_ADDRESS=",
                                                        "DBUS_SESSION_BUS_ADDRESS=",
                                                        "HOME=",
                                                        "XDG_CONFIG_HOME=",
                                                        "XDG_DATA_HOME=",
                                                        "XDG_CACHE_HOME=",
                                                        "XDG_RUNTIME_DIR="};
        bool keep = true;
        for (auto prefix : replaced) {
            keep = keep && !text.starts_with(prefix);
        }
        if (keep) {
            environment.emplace_back(text);
        }
    }
    environment.push_back("HOME=" + (folder_ / "home").string());
    environment.push_back("XDG_CONFIG_HOME=" + (folder_ / "config").string());
    environment.push_back("XDG_DATA_HOME=" + (folder_ / "data").string());
    environment.push_back("XDG_CACHE_HOME=" + (folder_ / "cache").string());
    environment.push_back("XDG_RUNTIME_DIR=" + (folder_ / "runtime").string());
    if (!system_.address.isEmpty()) {
        environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + system_.address.toStdString());
    }
    if (!session_.address.isEmpty()) {
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + session_.address.toStdString());
    }
    return environment;
}

// The mocks go first, while their buses still run; then the test and control connections, then the
// daemons; the environment and folder come last.
PrivateBus::~PrivateBus() {
    mocks_.clear();
    for (const auto& name : connectionNames_) {
        QDBusConnection::disconnectFromBus(name);
    }
    for (auto* entry : {&system_, &session_}) {
        if (!entry->controlName.isEmpty()) {
            QDBusConnection::disconnectFromBus(entry->controlName);
        }
        stop(entry->pid);
    }
    restoreEnvironment("DBUS_SYSTEM_BUS_ADDRESS", savedSystemAddress_);
    restoreEnvironment("DBUS_SESSION_BUS_ADDRESS", savedSessionAddress_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

QString PrivateBus::address(BusKind bus) const {
    return daemon(bus).address;
}

// Each call opens a new connection under a fresh name, which the destructor later disconnects.
QDBusConnection PrivateBus::connect(BusKind bus) {
    const auto name = QStringLiteral("tarnel-test-%1-%2").arg(::getpid()).arg(connectionCounter++);
    connectionNames_.push_back(name);
    return QDBusConnection::connectToBus(daemon(bus).address, name);
}

// Looks up the control connection that `startDaemon` opened, by its name.
QDBusConnection PrivateBus::control(BusKind bus) const {
    return QDBusConnection(daemon(bus).controlName);
}

// A failed query counts as no owner.
bool PrivateBus::hasOwner(BusKind bus, const QString& name) const {
    const auto reply = control(bus).interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

std::expected<DBusMock*, std::string> PrivateBus::startMock(const MockSpec& spec) {
    std::vector<std::string> argv{kPython, "-m", "dbusmock",
                                  spec.bus == BusKind::system ? "--system" : "--session"};
    if (spec.templateName.isEmpty()) {
        argv.insert(argv.end(), {spec.busName.toStdString(), spec.objectPath.toStdString(),
                                 spec.interface.toStdString()});
    } else {
        argv.insert(argv.end(), {"--template", spec.templateName.toStdString()});
        if (!spec.parametersJSON.isEmpty()) {
            argv.insert(argv.end(), {"--parameters", spec.parametersJSON.toStdString()});
        }
    }
    // Each mock's log is numbered by how many mocks came before it.
    const auto logPath = folder_ / ("mock-" + std::to_string(mocks_.size()) + ".log");
    const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = spawn(argv, childEnvironment(), logFd);
    ::close(logFd);
    // The mock is kept before waiting, so its process is stopped with the bus even if it never
    // comes up.
    mocks_.push_back(std::make_unique<DBusMock>(spec, control(spec.bus), pid, logPath));
    auto* mock = mocks_.back().get();
    bool ended = false;
    // Waits until the process has ended or its bus name has an owner, for at most the start
    // timeout.
    const bool up = runQtLoopUntil(
        [&] {
            ended = ::waitpid(pid, nullptr, WNOHANG) != 0;
            return ended || hasOwner(spec.bus, spec.busName);
        },
        kStartTimeout);
    // The nonzero waitpid above has already reaped the process, so the mock is told to forget it
    // rather than signal that pid later.
    if (ended) {
        mock->forgetProcess();
    }
    // A failure returns the mock's log; the mock stays in `mocks_` until the bus goes away.
    if (!up || ended) {
        return std::unexpected("mock " + spec.busName.toStdString() +
                               " did not come up: " + mock->log());
    }
    return mock;
}

} // namespace tarnel::test
