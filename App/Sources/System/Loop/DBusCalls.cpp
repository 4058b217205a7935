#include "System/Loop/DBusCalls.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarnel {

void callAsync(const QDBusConnection& connection, const QDBusMessage& message, QObject* context,
               std::function<void(DBusReply)> done) {
    const auto pending = connection.asyncCall(message, static_cast<int>(kDBusCallTimeout.count()));
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const auto reply = finished->reply();
                         if (reply.type() == QDBusMessage::ReplyMessage) {
                             done(reply.arguments());
                         } else {
                             const auto name = finished->error().name();
                             done(std::unexpected(name.isEmpty() ? std::string("unknown error")
                                                                 : name.toStdString()));
                         }
                     });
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
