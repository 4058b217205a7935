// What the dbusmock services the tests start have recorded, read into typed values: logind's
// inhibitors, and the notifications a notification daemon was sent and asked to close.
#pragma once

#include "PrivateBus.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace tarnel::test {

// One inhibitor as logind's ListInhibitors lists it.
struct LogindInhibitor {
    QString what;
    QString who;
    QString why;
    QString mode;
};

// What the logind mock lists, or why it could not be asked.
std::expected<std::vector<LogindInhibitor>, std::string> listLogindInhibitors(DBusMock& logind);
// The same, nothing when it cannot be asked.
std::vector<LogindInhibitor> logindInhibitors(DBusMock& logind);

// One Notify call as the notification daemon received it.
struct MockNotification {
    QString appName;
    uint replaces = 0;
    QString appIcon;
    QString title;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// Every notification the daemon's mock was sent, in order.
std::vector<MockNotification> notificationsSent(DBusMock& daemon);
// The ids of the notifications it was asked to close, in order.
std::vector<uint> notificationsClosed(DBusMock& daemon);

// How many calls of `method` the mock has seen so far.
std::size_t callCount(DBusMock& mock, const QString& method, const QString& path = {});

} // namespace tarnel::test
