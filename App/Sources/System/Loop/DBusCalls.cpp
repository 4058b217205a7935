#include "System/Loop/DBusCalls.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarnel {

void callAsyncForMessage(const QDBusConnection& connection, const QDBusMessage& message,
                         QObject* context, std::function<void(const QDBusMessage&)> done,
                         std::chrono::milliseconds timeout) {
    const auto pending = connection.asyncCall(message, static_cast<int>(timeout.count()));
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    // Without a context the watcher is its own receiver and deletes itself once answered.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context ? context : watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

void callAsync(const QDBusConnection& connection, const QDBusMessage& message, QObject* context,
               std::function<void(DBusReply)> done, std::chrono::milliseconds timeout) {
    callAsyncForMessage(
        connection, message, context,
        [done = std::move(done)](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage) {
                done(reply.arguments());
            } else {
                const auto name = reply.errorName();
                done(std::unexpected(name.isEmpty() ? std::string("unknown error")
                                                    : name.toStdString()));
            }
        },
        timeout);
}

void callAndForget(const QDBusConnection& connection, const QDBusMessage& message) {
    auto copy = message;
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
