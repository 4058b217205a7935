/*
 * Sends D-Bus method calls without blocking and hands each answer to a callback on the main loop,
 * through a QDBusPendingCallWatcher that deletes itself once answered. callAsync and the
 * late-answer variant turn the reply into its argument list or an error name. The late-answer
 * variant waits on the bus without end and keeps its own limit with a single-shot timer, so a
 * reply after the limit still reaches a second callback.
 */
#include "System/Loop/DBusCalls.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <limits>
#include <memory>
#include <utility>

namespace tarnel {

void callAsyncForMessage(const QDBusConnection& connection, const QDBusMessage& message,
                         QObject* context, std::function<void(const QDBusMessage&)> done,
                         std::chrono::milliseconds timeout) {
    // The timeout is cast to int, the milliseconds QtDBus takes; 5000 ms by default.
    const auto pending = connection.asyncCall(message, static_cast<int>(timeout.count()));
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    // Without a context the watcher is its own receiver and deletes itself once answered.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context ? context : watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // Deleted later so that the reply can still be read on the next line.
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

namespace {

// libdbus's own value for a call that waits for its answer without end.
constexpr int kWaitWithoutEnd = std::numeric_limits<int>::max();

DBusReply replyOf(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return reply.arguments();
    }
    const auto name = reply.errorName();
    // An error with no name still yields a fixed non-empty text, so callers never see an empty
    // error string.
    return std::unexpected(name.isEmpty() ? std::string("erreur inconnue") : name.toStdString());
}

} // namespace

void callAsync(const QDBusConnection& connection, const QDBusMessage& message, QObject* context,
               std::function<void(DBusReply)> done, std::chrono::milliseconds timeout) {
    callAsyncForMessage(
        connection, message, context,
        [done = std::move(done)](const QDBusMessage& reply) { done(replyOf(reply)); }, timeout);
}

void callAsyncKeepingLateAnswer(const QDBusConnection& connection, const QDBusMessage& message,
                                QObject* context, std::function<void(DBusReply)> done,
                                std::function<void(DBusReply)> late,
                                std::chrono::milliseconds timeout) {
    // With the bus's own timeout the answer of a service that was only slow would be dropped
    // unseen, and whatever it granted with it.
    auto* watcher =
        new QDBusPendingCallWatcher(connection.asyncCall(message, kWaitWithoutEnd), context);
    auto* receiver = context ? context : watcher;
    // A child of the watcher, so it goes away with the watcher once the answer has been handled.
    auto* giveUp = new QTimer(watcher);
    giveUp->setSingleShot(true);
    // Shared by the timer and the watcher; whichever fires first exchanges it for null and runs
    // it, so done runs once. Example: timeout 5000 ms, reply at 7000 ms: done gets NoReply at
    // 5000, and the reply at 7000 goes to late.
    auto shared = std::make_shared<std::function<void(DBusReply)>>(std::move(done));
    QObject::connect(giveUp, &QTimer::timeout, receiver, [shared] {
        std::exchange(*shared,
                      nullptr)(std::unexpected(std::string("org.freedesktop.DBus.Error.NoReply")));
    });
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                     [shared, giveUp, late = std::move(late)](QDBusPendingCallWatcher* finished) {
                         giveUp->stop();
                         finished->deleteLater();
                         auto reply = replyOf(finished->reply());
                         if (*shared) {
                             std::exchange(*shared, nullptr)(std::move(reply));
                         } else if (late) {
                             late(std::move(reply));
                         }
                     });
    giveUp->start(timeout);
}

void callAndForget(const QDBusConnection& connection, const QDBusMessage& message) {
    auto copy = message;
    // Auto-start is off, so a call to a service that is not running does not start it just to
    // answer.
    copy.setAutoStartService(false);
    connection.asyncCall(copy, static_cast<int>(kDBusCallTimeout.count()));
}

QDBusMessage methodCall(const QString& service, const QString& path, const QString& interface,
                        const QString& method, const QList<QVariant>& arguments) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return message;
}

} // namespace tarnel
