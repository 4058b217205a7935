/*
 * Drives the display's power over the session bus and falls back to X11 DPMS when that fails.
 * Turning off first sets Mutter's PowerSaveMode and falls back to `xset dpms force off`. Waking
 * tries, in order, PowerSaveMode, ScreenSaver.SimulateUserActivity and then `xset dpms force on`.
 * The constructor subscribes to Mutter's PropertiesChanged and ScreenSaver's ActiveChanged, and
 * both report screens that came back on through notifyScreensWake. launchDetached starts the xset
 * child, and reapWhenDone collects it from the main loop through a pidfd.
 */
#include "System/Assertions/DesktopDisplayPower.h"

#include "System/Loop/DBusCalls.h"
#include "System/Loop/DBusSignalRelay.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <set>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace tarnel {

namespace {

const QString kMutterService = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString kMutterPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int kPowerSaveOn = 0;
constexpr int kPowerSaveOff = 3;

// Reaps `pid` once it ends, from the main loop, so that no zombie is left.
void reapWhenDone(pid_t pid) {
    // A pidfd becomes readable once the process ends, which lets a QSocketNotifier wait for the
    // exit without blocking.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // Without a pidfd (an old kernel), reap it at once if it already ended.
        ::waitpid(pid, nullptr, WNOHANG);
        return;
    }
    // Kept for the process's life in one place, so that a child still running at exit is not a
    // lost watcher.
    static auto* const watchers = new std::set<QSocketNotifier*>;
    auto* notifier = new QSocketNotifier(pidfd, QSocketNotifier::Read);
    watchers->insert(notifier);
    // The lambda reaps the child, disables the notifier, drops it from the set, schedules its
    // deletion and closes the descriptor, all in one pass.
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, pidfd] {
        ::waitpid(pid, nullptr, WNOHANG);
        // Disabled before deleteLater runs, because the pidfd stays readable and would otherwise
        // fire again.
        notifier->setEnabled(false);
        watchers->erase(notifier);
        notifier->deleteLater();
        ::close(pidfd);
    });
}

} // namespace

std::expected<void, std::string> launchDetached(const QString& program,
                                                const QStringList& arguments) {
    // The std::string copies are kept alive in this vector so that the char pointers in argv stay
    // valid until posix_spawnp returns.
    std::vector<std::string> strings{program.toStdString()};
    for (const auto& argument : arguments) {
        strings.push_back(argument.toStdString());
    }
    std::vector<char*> argv;
    for (auto& string : strings) {
        argv.push_back(string.data());
    }
    // The argument vector must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks up argv[0] on PATH and returns an error number rather than setting errno,
    // so strerror takes `error`.
    const int error = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        return std::unexpected(std::string(std::strerror(error)));
    }
    reapWhenDone(pid);
    return {};
}

DesktopDisplayPower::DesktopDisplayPower(QDBusConnection sessionBus, QString xset)
    : bus_(std::move(sessionBus)), xset_(std::move(xset)), context_(std::make_unique<QObject>()) {
    relays_.push_back(std::make_unique<DBusSignalRelay>(
        bus_, kMutterService, kMutterPath, kProperties, "PropertiesChanged",
        [this](const QDBusMessage& message) {
            // Argument 1 of PropertiesChanged is the map of changed properties. Only a change of
            // PowerSaveMode to on counts as a wake.
            const auto changed = qdbus_cast<QVariantMap>(message.arguments().value(1));
            if (changed.contains("PowerSaveMode") &&
                changed.value("PowerSaveMode").toInt() == kPowerSaveOn) {
                notifyScreensWake();
            }
        }));
    relays_.push_back(std::make_unique<DBusSignalRelay>(
        bus_, kScreenSaver, "/org/freedesktop/ScreenSaver", kScreenSaver, "ActiveChanged",
        [this](const QDBusMessage& message) {
            // ActiveChanged(false) means the screensaver went inactive.
            if (!message.arguments().value(0).toBool()) {
                notifyScreensWake();
            }
        }));
}

DesktopDisplayPower::~DesktopDisplayPower() = default;

void DesktopDisplayPower::turnOff(Done done) {
    // When Mutter refuses or is absent, X11 DPMS is used instead.
    setPowerSaveMode(kPowerSaveOff, [this, done = std::move(done)](bool succeeded) {
        if (succeeded) {
            done({});
        } else {
            launchXset("off", done);
        }
    });
}

void DesktopDisplayPower::wake(Done done) {
    setPowerSaveMode(kPowerSaveOn, [this, done = std::move(done)](bool succeeded) {
        if (succeeded) {
            done({});
        } else {
            simulateUserActivity(done);
        }
    });
}

void DesktopDisplayPower::setPowerSaveMode(int mode, std::function<void(bool)> then) {
    // Only whether a reply arrived reaches `then`; the error text is dropped.
    callAsync(bus_,
              methodCall(kMutterService, kMutterPath, kProperties, "Set",
                         {kMutterService, QStringLiteral("PowerSaveMode"),
                          QVariant::fromValue(QDBusVariant(mode))}),
              context_.get(),
              [then = std::move(then)](DBusReply reply) { then(reply.has_value()); });
}

void DesktopDisplayPower::simulateUserActivity(Done done) {
    callAsync(bus_,
              methodCall(kScreenSaver, "/org/freedesktop/ScreenSaver", kScreenSaver,
                         "SimulateUserActivity"),
              context_.get(), [this, done = std::move(done)](DBusReply reply) {
                  if (reply) {
                      done({});
                  } else {
                      launchXset("on", done);
                  }
              });
}

void DesktopDisplayPower::launchXset(const QString& state, const Done& done) {
    // `done` reports only whether xset could be started, not xset's own outcome.
    done(launchDetached(xset_, {"dpms", "force", state}));
}

} // namespace tarnel
