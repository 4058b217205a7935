// Tells the application that the machine is about to sleep, from logind's PrepareForSleep. It holds
// a "delay" sleep inhibitor, so that logind waits until the application has stopped its session;
// the inhibitor is let go once the callback has run and taken again after waking, and taken again
// when logind itself restarts, as its departure ends every inhibitor it handed out.
#pragma once

#include "Logging/Logger.h"
#include "System/Loop/DBusCalls.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QDBusServiceWatcher;

namespace tarnel {

class DBusSignalRelay;

class LogindSleepWatcher {
public:
    // `who` and `why` are what `systemd-inhibit --list` shows. `logger` must outlive the watcher.
    LogindSleepWatcher(QDBusConnection systemBus, QString who, QString why, Logger& logger,
                       std::function<void()> onWillSleep);
    ~LogindSleepWatcher();
    LogindSleepWatcher(const LogindSleepWatcher&) = delete;
    LogindSleepWatcher& operator=(const LogindSleepWatcher&) = delete;

    bool holdsDelay() const { return delay_.isValid(); }

private:
    void prepareForSleep(bool sleeping);
    void takeDelay();
    void delayAnswered(DBusReply reply);
    void logindChanged(const QString& oldOwner, const QString& newOwner);

    QDBusConnection bus_;
    QString who_;
    QString why_;
    Logger& logger_;
    std::function<void()> onWillSleep_;
    QDBusUnixFileDescriptor delay_;
    bool asking_ = false;
    // A new logind arrived while a request to the old one was still under way.
    bool askAgain_ = false;
    // The delay went with the logind that granted it, until a new one grants it again.
    bool lost_ = false;
    bool sleeping_ = false;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<DBusSignalRelay> relay_;
    std::unique_ptr<QDBusServiceWatcher> logindWatcher_;
};

} // namespace tarnel
