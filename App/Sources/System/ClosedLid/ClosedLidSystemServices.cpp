/*
 * Talks to systemd, UPower and logind over D-Bus, sending each method call through send so that
 * its reply or error reaches one callback on a later loop turn. Registration is a chain:
 * EnableUnitFiles, then Reload, then StartUnit, each step started only from the previous step's
 * success callback. A refusal of the first step hands the whole job to a pkexec systemctl process.
 * The state query maps systemd's unit file state, or its error name, onto registration states and
 * error kinds.
 */
#include "System/ClosedLid/ClosedLidSystemServices.h"

#include "System/Loop/DBusCalls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStringList>
#include <QVariant>

namespace tarnel {

namespace {

constexpr const char* kSystemdService = "org.freedesktop.systemd1";
constexpr const char* kSystemdPath = "/org/freedesktop/systemd1";
constexpr const char* kSystemdManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUPowerService = "org.freedesktop.UPower";
constexpr const char* kUPowerPath = "/org/freedesktop/UPower";
constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// UPower and logind answer at once when they run; a few seconds covers a loaded machine.
constexpr Seconds kBusCallTimeout{5.0};

// An empty address means the system bus. Otherwise the connection is named after the address, and
// Qt returns the already open connection of that name on later calls rather than opening another.
QDBusConnection busFor(const std::string& address) {
    if (address.empty()) {
        return QDBusConnection::systemBus();
    }
    const QString qaddress = QString::fromStdString(address);
    return QDBusConnection::connectToBus(qaddress, QStringLiteral("tarnel-closed-lid ") + qaddress);
}

// Sends `message` and runs `done` with the reply (or error) on a later turn of the loop. The
// answer always comes: the ports promise one to every caller.
void send(const std::string& bus, const QDBusMessage& message, Seconds timeout,
          std::function<void(const QDBusMessage&)> done) {
    // No context object is given, so the answer reaches done whatever happens to other objects;
    // 5.0 seconds becomes 5000 ms.
    callAsyncForMessage(busFor(bus), message, nullptr, std::move(done),
                        std::chrono::duration_cast<std::chrono::milliseconds>(timeout));
}

bool isError(const QDBusMessage& reply) {
    return reply.type() != QDBusMessage::ReplyMessage;
}

std::string describe(const QDBusMessage& reply) {
    return (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
}

QDBusMessage managerCall(const char* member, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kSystemdService, kSystemdPath,
                                                          kSystemdManager, QString{member});
    message.setArguments(arguments);
    // polkit's password prompt is the administrator's approval of the helper.
    message.setInteractiveAuthorizationAllowed(true);
    return message;
}

// Only these two names count as a refusal of systemd's API, the case in which registerHelper turns
// to pkexec; any other error is reported as it is.
bool isRefusal(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QStringLiteral("org.freedesktop.DBus.Error.AccessDenied") ||
           name == QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired");
}

using Options = SystemdHelperRegistration::Options;
using RegisterHandler = HelperRegistration::RegisterHandler;

// Runs pkexec with systemctl enable --now on the unit, so enabling and starting happen in one
// command. The handler sits behind a shared pointer because both signal lambdas hold it, and
// exactly one of them calls it: finished for a process that ran, errorOccurred for one that never
// started.
void registerWithPkexec(const Options& options, RegisterHandler handler) {
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{QString::fromStdString(options.systemctlPath),
                                QStringLiteral("enable"), QStringLiteral("--now"),
                                QString::fromStdString(options.unitName)};
    auto shared = std::make_shared<RegisterHandler>(std::move(handler));
    QObject::connect(process, &QProcess::finished, process,
                     [process, shared](int exitCode, QProcess::ExitStatus exitStatus) {
                         process->deleteLater();
                         if (exitStatus == QProcess::NormalExit && exitCode == 0) {
                             (*shared)(std::nullopt);
                             return;
                         }
                         const QString output =
                             QString::fromLocal8Bit(process->readAll()).trimmed();
                         (*shared)("pkexec systemctl : code de sortie " + std::to_string(exitCode) +
                                   (output.isEmpty() ? "" : " : " + output.toStdString()));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, shared](QProcess::ProcessError error) {
                         // A crash also ends in finished, which reports it, so only FailedToStart
                         // is answered here; answering other errors too would run the handler
                         // twice.
                         if (error != QProcess::FailedToStart) {
                             return;
                         }
                         process->deleteLater();
                         (*shared)("pkexec : " + process->errorString().toStdString());
                     });
    // The process has no parent; only the deleteLater calls above free it.
    process->start(QString::fromStdString(options.pkexecPath), arguments);
}

// The mode replace lets this start take the place of a conflicting queued job for the unit;
// success reports no error.
void startUnit(const Options& options, RegisterHandler handler) {
    const QVariantList arguments{QString::fromStdString(options.unitName),
                                 QStringLiteral("replace")};
    send(options.bus, managerCall("StartUnit", arguments), options.approvalTimeout,
         [handler = std::move(handler)](const QDBusMessage& reply) {
             handler(isError(reply) ? std::optional{describe(reply)} : std::nullopt);
         });
}

// Runs after the unit file is enabled, so systemd reads the new unit before it is started; a
// failed reload ends the chain with its error and the unit is not started.
void reloadThenStart(const Options& options, RegisterHandler handler) {
    send(options.bus, managerCall("Reload", {}), options.approvalTimeout,
         [options, handler = std::move(handler)](const QDBusMessage& reply) mutable {
             if (isError(reply)) {
                 handler(describe(reply));
                 return;
             }
             startUnit(options, std::move(handler));
         });
}

} // namespace

// For example enabled-runtime counts as enabled and disabled as not registered, while a value such
// as masked or static is other.
HelperRegistrationState
SystemdHelperRegistration::stateFromUnitFileState(const std::string& state) {
    if (state == "enabled" || state == "enabled-runtime") {
        return HelperRegistrationState::enabled;
    }
    if (state == "disabled") {
        return HelperRegistrationState::notRegistered;
    }
    return HelperRegistrationState::other;
}

void SystemdHelperRegistration::queryState(StateHandler handler) {
    const QVariantList arguments{QString::fromStdString(options_.unitName)};
    QDBusMessage message = QDBusMessage::createMethodCall(kSystemdService, kSystemdPath,
                                                          kSystemdManager, "GetUnitFileState");
    message.setArguments(arguments);
    send(options_.bus, message, options_.callTimeout,
         [handler = std::move(handler)](const QDBusMessage& reply) {
             // A reply without arguments falls through to the error cases below; its error name is
             // then empty, so it ends as a failed reading.
             if (!isError(reply) && !reply.arguments().isEmpty()) {
                 handler(
                     stateFromUnitFileState(reply.arguments().first().toString().toStdString()));
                 return;
             }
             // A unit file that is not there is a helper that was never installed.
             const QString name = reply.errorName();
             if (name == QStringLiteral("org.freedesktop.systemd1.NoSuchUnit") ||
                 name == QStringLiteral("org.freedesktop.DBus.Error.FileNotFound")) {
                 handler(HelperRegistrationState::notRegistered);
                 return;
             }
             // No owner and nothing to start one: no retry can help until systemd runs.
             const bool noServiceManager =
                 name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
                 name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
             using Kind = HelperRegistrationError::Kind;
             handler(std::unexpected(HelperRegistrationError{
                 noServiceManager ? Kind::noServiceManager : Kind::failed, describe(reply)}));
         });
}

void SystemdHelperRegistration::registerHelper(RegisterHandler handler) {
    // Arguments for EnableUnitFiles: the unit list, then false for runtime and false for force, so
    // the enablement persists and existing links are not overwritten.
    const QVariantList arguments{QStringList{QString::fromStdString(options_.unitName)}, false,
                                 false};
    // Each step of the chain waits up to the approval timeout, 300 seconds by default, since
    // polkit may prompt at any of them.
    send(options_.bus, managerCall("EnableUnitFiles", arguments), options_.approvalTimeout,
         [options = options_, handler = std::move(handler)](const QDBusMessage& reply) mutable {
             if (!isError(reply)) {
                 reloadThenStart(options, std::move(handler));
             } else if (isRefusal(reply)) {
                 registerWithPkexec(options, std::move(handler));
             } else {
                 handler(describe(reply));
             }
         });
}

void UPowerLidPresence::hasLid(std::function<void(bool)> handler) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kUPowerService, kUPowerPath, kProperties, "Get");
    message.setArguments({QString{kUPowerService}, QStringLiteral("LidIsPresent")});
    send(bus_, message, kBusCallTimeout, [handler = std::move(handler)](const QDBusMessage& reply) {
        if (isError(reply) || reply.arguments().isEmpty()) {
            handler(false);
            return;
        }
        // The property arrives wrapped in a D-Bus variant; a value that is not a boolean answers
        // false, so a lid counts only when UPower says true.
        const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
        handler(value.typeId() == QMetaType::Bool && value.toBool());
    });
}

void LogindSleeper::sleepSystem() {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, "Suspend");
    // The single argument is logind's interactive flag, false here so no authorization prompt is
    // raised; the reply is dropped.
    message.setArguments({false});
    send(bus_, message, kBusCallTimeout, [](const QDBusMessage&) {});
}

} // namespace tarnel
