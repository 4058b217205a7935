// Asynchronous D-Bus calls with a bounded wait, answered on the main loop, so that a missing or
// slow service never holds up the application.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <chrono>
#include <expected>
#include <functional>
#include <string>

namespace tarnel {

// Long enough for a service that is busy, short enough that a hung one is given up on.
inline constexpr std::chrono::milliseconds kDBusCallTimeout{5000};

// The reply's arguments, or the D-Bus error name (NoReply for a service that did not answer).
using DBusReply = std::expected<QList<QVariant>, std::string>;

// Sends `message` and runs `done` on a later turn of the loop with the answer. Nothing runs once
// `context` is gone; a null `context` ties the call to no object, and the answer always comes.
void callAsync(const QDBusConnection& connection, const QDBusMessage& message, QObject* context,
               std::function<void(DBusReply)> done,
               std::chrono::milliseconds timeout = kDBusCallTimeout);

// The same, answering the whole reply message (a reply, or an error with its name and text), for
// callers that show the error's text or read typed replies themselves.
void callAsyncForMessage(const QDBusConnection& connection, const QDBusMessage& message,
                         QObject* context, std::function<void(const QDBusMessage&)> done,
                         std::chrono::milliseconds timeout = kDBusCallTimeout);

// For a call that grants something that must be given back (an inhibition): `done` runs with the
// answer, or with NoReply once `timeout` has passed without one. The bus goes on waiting for as
// long as the service is there, and an answer that comes after `done` has run goes to `late`
// instead, so that what it grants is not left behind. Neither runs once `context` is gone.
void callAsyncKeepingLateAnswer(const QDBusConnection& connection, const QDBusMessage& message,
                                QObject* context, std::function<void(DBusReply)> done,
                                std::function<void(DBusReply)> late,
                                std::chrono::milliseconds timeout = kDBusCallTimeout);

// Sends a call whose answer nobody needs, such as a release.
void callAndForget(const QDBusConnection& connection, const QDBusMessage& message);

QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface,
                        const QString& method, const QList<QVariant>& arguments = {});

} // namespace tarnel
