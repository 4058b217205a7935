// Hands a D-Bus signal to a plain callback: QtDBus delivers signals only to a slot of a QObject.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <functional>

namespace tarnel {

class DBusSignalRelay final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QDBusMessage&)>;

    // An empty `service` or `path` matches any sender or object.
    DBusSignalRelay(QDBusConnection connection, const QString& service, const QString& path,
                    const QString& interface, const QString& name, Handler handler);
    ~DBusSignalRelay() override;
    DBusSignalRelay(const DBusSignalRelay&) = delete;
    DBusSignalRelay& operator=(const DBusSignalRelay&) = delete;

    bool isConnected() const { return connected_; }

private slots:
    void deliver(const QDBusMessage& message);

private:
    QDBusConnection connection_;
    QString service_;
    QString path_;
    QString interface_;
    QString name_;
    Handler handler_;
    bool connected_;
};

} // namespace tarnel
