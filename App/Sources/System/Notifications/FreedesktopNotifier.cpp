#include "System/Notifications/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace tarnel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kActionsCapability = QStringLiteral("actions");
const QString kBodyMarkupCapability = QStringLiteral("body-markup");
const QString kDesktopEntryHint = QStringLiteral("desktop-entry");
// Kept by the server until closed, buttons and all: Plasma hides a popup after a few seconds and
// otherwise lists it in its history without its buttons. The notifications that carry buttons are
// closed by their poster once their buttons no longer apply.
const QString kResidentHint = QStringLiteral("resident");
// Let the server choose how long a notification stays.
constexpr int kServerDefaultTimeout = -1;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The markup that servers read is a small XML subset: escaping these three keeps any text plain.
QString escapedMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&') {
            escaped += QStringLiteral("&amp;");
        } else if (c == u'<') {
            escaped += QStringLiteral("&lt;");
        } else if (c == u'>') {
            escaped += QStringLiteral("&gt;");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QString appName, QString desktopEntry,
                                         QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appName_(std::move(appName)),
      desktopEntry_(std::move(desktopEntry)),
      serverWatcher_(
          new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this)) {
    connect(serverWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this] { serverChanged(); });
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

FreedesktopNotifier::~FreedesktopNotifier() {
    for (const auto& [identifier, shown] : shown_) {
        if (shown.resident && shown.serverID) {
            close(*shown.serverID);
        }
    }
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
}

void FreedesktopNotifier::requestAuthorization() {
    if (!capabilities_) {
        askCapabilities();
    }
}

void FreedesktopNotifier::add(NotificationRequest request) {
    if (!capabilities_) {
        waiting_.push_back(std::move(request));
        askCapabilities();
        return;
    }
    send(request);
}

void FreedesktopNotifier::removeDelivered(std::string_view identifier) {
    std::erase_if(waiting_, [&](const auto& request) { return request.identifier == identifier; });
    const auto shown = shown_.find(identifier);
    if (shown == shown_.end()) {
        return;
    }
    // A post still under way is closed when its answer comes.
    ++shown->second.generation;
    if (const auto serverID = std::exchange(shown->second.serverID, std::nullopt)) {
        close(*serverID);
    }
}

void FreedesktopNotifier::askCapabilities() {
    if (askingCapabilities_) {
        return;
    }
    askingCapabilities_ = true;
    callAsync(
        bus_, call(QStringLiteral("GetCapabilities")), this,
        [this](const DBusReply& reply) { capabilitiesArrived(reply); },
        std::chrono::milliseconds(kCallTimeoutMilliseconds));
}

void FreedesktopNotifier::capabilitiesArrived(const DBusReply& reply) {
    askingCapabilities_ = false;
    // Without an answer the posts still go out, plainly and without buttons; a server that
    // appears later is asked again.
    capabilities_ = reply && !reply->isEmpty() ? reply->front().toStringList() : QStringList{};
    for (const auto& request : std::exchange(waiting_, {})) {
        send(request);
    }
}

void FreedesktopNotifier::send(const NotificationRequest& request) {
    auto& shown = shown_[request.identifier];
    const auto generation = ++shown.generation;
    QVariantMap hints{{kDesktopEntryHint, desktopEntry_}};
    if (!request.playsSound) {
        hints.insert(QStringLiteral("suppress-sound"), true);
    }
    const auto actions = actionList(request);
    shown.resident = !request.actions.empty() && !actions.isEmpty();
    if (shown.resident) {
        hints.insert(kResidentHint, true);
    }
    auto message = call(QStringLiteral("Notify"));
    message << appName_ << static_cast<uint>(shown.serverID.value_or(0)) << desktopEntry_
            << qtText(request.title) << bodyText(request.body) << actions << hints
            << kServerDefaultTimeout;
    callAsync(
        bus_, message, this,
        [this, identifier = request.identifier, generation, epoch = serverEpoch_](
            const DBusReply& reply) { sent(identifier, generation, epoch, reply); },
        std::chrono::milliseconds(kCallTimeoutMilliseconds));
}

void FreedesktopNotifier::sent(const std::string& identifier, std::uint64_t generation,
                               std::uint64_t serverEpoch, const DBusReply& reply) {
    if (!reply || reply->isEmpty() || serverEpoch != serverEpoch_) {
        return;
    }
    const std::uint32_t serverID = reply->front().toUInt();
    auto& shown = shown_[identifier];
    if (shown.generation == generation) {
        shown.serverID = serverID;
    } else if (shown.serverID != serverID) {
        // Cleared, or posted again before this answer came: the later post did not replace this
        // notification, so it must go.
        close(serverID);
    }
}

void FreedesktopNotifier::close(std::uint32_t serverID) {
    auto message = call(QStringLiteral("CloseNotification"));
    message << static_cast<uint>(serverID);
    callAndForget(bus_, message);
}

QStringList FreedesktopNotifier::actionList(const NotificationRequest& request) const {
    QStringList actions;
    if (!capabilities_ || !capabilities_->contains(kActionsCapability)) {
        return actions;
    }
    if (request.reportsClick) {
        actions << qtText(kClickAction) << QString{};
    }
    for (const auto& action : request.actions) {
        actions << qtText(action.identifier) << qtText(action.title);
    }
    return actions;
}

QString FreedesktopNotifier::bodyText(const std::string& body) const {
    const auto text = qtText(body);
    if (capabilities_ && capabilities_->contains(kBodyMarkupCapability)) {
        return escapedMarkup(text);
    }
    return text;
}

const std::string* FreedesktopNotifier::identifierOf(std::uint32_t serverID) const {
    for (const auto& [identifier, shown] : shown_) {
        if (shown.serverID == serverID) {
            return &identifier;
        }
    }
    return nullptr;
}

void FreedesktopNotifier::actionInvoked(uint serverID, const QString& actionKey) {
    const auto* identifier = identifierOf(serverID);
    if (!identifier || !onResponse_) {
        return;
    }
    // The receiver may post or clear, which changes the table the identifier lives in.
    const std::string request = *identifier;
    onResponse_(request, actionKey.toStdString());
}

void FreedesktopNotifier::notificationClosed(uint serverID, uint /*reason*/) {
    for (auto& [identifier, shown] : shown_) {
        if (shown.serverID == serverID) {
            shown.serverID.reset();
        }
    }
}

// A new server knows nothing of the old one's notifications, and may read other capabilities.
void FreedesktopNotifier::serverChanged() {
    ++serverEpoch_;
    capabilities_.reset();
    for (auto& [identifier, shown] : shown_) {
        shown.serverID.reset();
    }
}

} // namespace tarnel
