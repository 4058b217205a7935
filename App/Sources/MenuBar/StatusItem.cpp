#include "MenuBar/StatusItem.h"

#include "Model/AppModel.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMessageLogger>
#include <utility>

namespace tarnel {

namespace {

constexpr int kCallTimeoutMilliseconds = 5000;

StatusItemInput modelInput(const AppModel& model) {
    const ActiveSession* session = model.session();
    return StatusItemInput{session ? std::optional<ActiveSession>(*session) : std::nullopt,
                           model.now(), model.showsRemainingTimeInMenuBar(),
                           QCoreApplication::applicationName().toStdString()};
}

} // namespace

StatusItem::StatusItem(AppModel& model, Callbacks callbacks, QObject* parent)
    : StatusItem([&model] { return modelInput(model); }, std::move(callbacks),
                 QDBusConnection::sessionBus(), parent) {}

StatusItem::StatusItem(std::function<StatusItemInput()> read, Callbacks callbacks,
                       QDBusConnection bus, QObject* parent)
    : QObject(parent), callbacks_(std::move(callbacks)), bus_(std::move(bus)),
      item_(QString::fromStdString(read().appName),
            StatusNotifierItem::Callbacks{[this](int x, int y) { activate(x, y); }, {}}),
      menu_([this](int index) { adapter_->triggerMenuItem(index); }),
      watcher_(kWatcherService, bus_, QDBusServiceWatcher::WatchForRegistration) {
    adapter_ = std::make_unique<StatusItemAdapter>(
        std::move(read), StatusItemAdapter::Actions{[this] {
                                                        if (callbacks_.onShowSettings) {
                                                            callbacks_.onShowSettings();
                                                        }
                                                    },
                                                    [this] {
                                                        if (callbacks_.onQuit) {
                                                            callbacks_.onQuit();
                                                        }
                                                    }});
    connect(adapter_.get(), &ViewModelAdapter::changed, this, &StatusItem::follow);
    follow();
    publish();
    // A host that starts after us, or comes back after a crash, gets the item again.
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this,
            &StatusItem::registerWithWatcher);
    registerWithWatcher();
}

StatusItem::~StatusItem() {
    bus_.unregisterObject(StatusNotifierItem::kItemPath);
    bus_.unregisterObject(StatusNotifierItem::kMenuPath);
}

void StatusItem::publish() {
    const auto options = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                         QDBusConnection::ExportAllSignals;
    if (!bus_.registerObject(StatusNotifierItem::kItemPath, &item_, options) ||
        !bus_.registerObject(StatusNotifierItem::kMenuPath, &menu_, options)) {
        qWarning("The status item could not be published on the session bus");
    }
}

void StatusItem::registerWithWatcher() {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
        QStringLiteral("RegisterStatusNotifierItem"));
    // The path form lets the watcher reach us on this very connection's unique name.
    message << StatusNotifierItem::kItemPath;
    auto* call =
        new QDBusPendingCallWatcher(bus_.asyncCall(message, kCallTimeoutMilliseconds), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const bool registered = !done->isError();
        if (registered != isRegistered_) {
            isRegistered_ = registered;
            emit registeredChanged(registered);
        }
    });
}

void StatusItem::follow() {
    const QVariantMap view = adapter_->view();
    item_.setLook(StatusItemLook{view.value("isActive").toBool(), view.value("title").toString(),
                                 view.value("tooltipTitle").toString(),
                                 view.value("tooltipDetail").toString(),
                                 view.value("accessibilityLabel").toString()});
    QStringList titles;
    for (const QVariant& entry : view.value("menu").toList()) {
        titles.append(entry.toMap().value("title").toString());
    }
    menu_.setTitles(titles);
}

void StatusItem::activate(int x, int y) {
    if (!callbacks_.onActivate) {
        return;
    }
    // Hosts that know no position send (0, 0); the panel then opens at the cursor.
    const bool hasAnchor = x != 0 || y != 0;
    callbacks_.onActivate(QPoint(x, y), hasAnchor);
}

} // namespace tarnel
