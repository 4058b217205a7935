/*
 * Watches logind on the system bus. A signal relay turns PrepareForSleep into prepareForSleep, and
 * a service watcher reports logind leaving or arriving. takeDelay asks for the delay inhibitor
 * asynchronously, and delayAnswered stores the descriptor it gets back. The flags asking_,
 * askAgain_, sleeping_ and lost_ keep at most one request in flight and stop a late answer from
 * holding up a sleep. context_ receives the watcher connection and the reply callback, so those
 * callbacks go away with the watcher.
 */
#include "System/Monitors/LogindSleepWatcher.h"

#include "Logging/LogCategories.h"
#include "System/Loop/DBusCalls.h"
#include "System/Loop/DBusSignalRelay.h"
#include "System/Loop/LogindNames.h"

#include <QDBusServiceWatcher>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::monitors;

} // namespace

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection systemBus, QString who, QString why,
                                       Logger& logger, std::function<void()> onWillSleep)
    : bus_(std::move(systemBus)), who_(std::move(who)), why_(std::move(why)), logger_(logger),
      onWillSleep_(std::move(onWillSleep)), context_(std::make_unique<QObject>()) {
    relay_ = std::make_unique<DBusSignalRelay>(
        bus_, logind::service, logind::path, logind::interface, "PrepareForSleep",
        [this](const QDBusMessage& message) {
            // A missing argument reads as false, which is taken as waking and retakes the delay.
            prepareForSleep(message.arguments().value(0).toBool());
        });
    logindWatcher_ = std::make_unique<QDBusServiceWatcher>(
        logind::service, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(logindWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     context_.get(),
                     [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                         logindChanged(oldOwner, newOwner);
                     });
    takeDelay();
}

LogindSleepWatcher::~LogindSleepWatcher() = default;

void LogindSleepWatcher::prepareForSleep(bool sleeping) {
    sleeping_ = sleeping;
    if (!sleeping) {
        // After waking, the delay released before sleep is requested again.
        takeDelay();
        return;
    }
    if (onWillSleep_) {
        onWillSleep_();
    }
    // Closing our copy of the descriptor lets logind go on to sleep.
    delay_ = QDBusUnixFileDescriptor();
}

void LogindSleepWatcher::takeDelay() {
    // This guard keeps one request in flight and one descriptor held. Because a call made while
    // asking does nothing, logindChanged sets askAgain_ instead of calling here.
    if (asking_ || delay_.isValid()) {
        return;
    }
    asking_ = true;
    askAgain_ = false;
    callAsync(bus_,
              methodCall(logind::service, logind::path, logind::interface, "Inhibit",
                         {QStringLiteral("sleep"), who_, why_, QStringLiteral("delay")}),
              context_.get(), [this](DBusReply reply) { delayAnswered(std::move(reply)); });
}

void LogindSleepWatcher::delayAnswered(DBusReply reply) {
    asking_ = false;
    if (!reply) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Verrou de mise en veille impossible : " + reply.error());
        // A failure is retried only when a new logind arrived meanwhile. Otherwise no delay is
        // held until the next waking or the next logind arrival.
        if (askAgain_) {
            takeDelay();
        }
        return;
    }
    // An answer that arrives while the machine is already going to sleep is not kept: holding
    // it would only delay the sleep.
    if (sleeping_) {
        return;
    }
    delay_ = reply->value(0).value<QDBusUnixFileDescriptor>();
    // lost_ is cleared here, so the return of the service is logged once.
    if (std::exchange(lost_, false)) {
        logger_.log(LogLevel::notice, kLogCategory,
                    "Service revenu (" + logind::service.toStdString() +
                        ") : verrou de mise en veille repris");
    }
}

void LogindSleepWatcher::logindChanged(const QString& oldOwner, const QString& newOwner) {
    // The descriptor from a departed owner no longer delays anything, so it is dropped and the
    // loss is recorded for the log on recovery.
    if (!oldOwner.isEmpty() && delay_.isValid()) {
        delay_ = QDBusUnixFileDescriptor();
        lost_ = true;
        logger_.log(LogLevel::error, kLogCategory,
                    "Service parti (" + logind::service.toStdString() +
                        ") : verrou de mise en veille perdu");
    }
    if (newOwner.isEmpty()) {
        return;
    }
    // A sleep announced by the logind that went away will never be followed by its waking.
    sleeping_ = false;
    // A request to the old owner is still pending; askAgain_ makes a failed answer to it lead to a
    // fresh request.
    if (asking_) {
        askAgain_ = true;
    } else {
        takeDelay();
    }
}

} // namespace tarnel
