// The notification centre on a Linux desktop: the freedesktop notification server
// (org.freedesktop.Notifications) on the session bus. Every call is asynchronous, so a server
// that is missing, restarting or slow never holds up the main loop; failures are dropped.
#pragma once

#include "System/Loop/DBusCalls.h"
#include "System/Notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QDBusServiceWatcher;

namespace tarnel {

class FreedesktopNotifier final : public QObject, public NotificationCenter {
    Q_OBJECT

public:
    static constexpr int kCallTimeoutMilliseconds = 5000;

    // `desktopEntry` names the installed desktop entry, and the icon installed beside it under the
    // same name: the server shows that icon and groups the notifications under the application.
    FreedesktopNotifier(QDBusConnection bus, QString appName, QString desktopEntry,
                        QObject* parent = nullptr);
    // Closes the notifications with buttons it shows: nobody would answer their buttons.
    ~FreedesktopNotifier() override;

    // There is no permission to ask for here; the server's capabilities are read instead, so
    // that the first post knows whether it can carry buttons.
    void requestAuthorization() override;
    void add(NotificationRequest request) override;
    void removeDelivered(std::string_view identifier) override;
    void setOnResponse(ResponseHandler handler) override { onResponse_ = std::move(handler); }

private:
    // What is known of the notification shown for one identifier.
    struct Shown {
        std::optional<std::uint32_t> serverID;
        std::uint64_t generation = 0;
        // Kept by the server until closed.
        bool resident = false;
    };

    void askCapabilities();
    void capabilitiesArrived(const DBusReply& reply);
    void send(const NotificationRequest& request);
    void sent(const std::string& identifier, std::uint64_t generation, std::uint64_t serverEpoch,
              const DBusReply& reply);
    void close(std::uint32_t serverID);
    QStringList actionList(const NotificationRequest& request) const;
    QString bodyText(const std::string& body) const;
    const std::string* identifierOf(std::uint32_t serverID) const;

    void serverChanged();

private Q_SLOTS:
    void actionInvoked(uint serverID, const QString& actionKey);
    void notificationClosed(uint serverID, uint reason);

private:
    QDBusConnection bus_;
    QString appName_;
    QString desktopEntry_;
    QDBusServiceWatcher* serverWatcher_;
    std::optional<QStringList> capabilities_;
    bool askingCapabilities_ = false;
    // Counts the server's restarts: an answer from an earlier server says nothing of the new one.
    std::uint64_t serverEpoch_ = 0;
    // Posts made before the capabilities are known, in order.
    std::vector<NotificationRequest> waiting_;
    std::map<std::string, Shown, std::less<>> shown_;
    ResponseHandler onResponse_;
};

} // namespace tarnel
