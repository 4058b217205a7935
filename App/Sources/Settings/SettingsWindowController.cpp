#include "Settings/SettingsWindowController.h"

#include "Agents/AgentIntegration.h"
#include "DesignSystem/DesignSystemQml.h"
#include "Model/AppModel.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "Panel/Views/Format.h"
#include "Settings/SettingsPages.h"
#include "Settings/SettingsPagesAdapter.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace tarnel {

namespace {

const QUrl kWindowUrl{
    QStringLiteral("qrc:/qt-project.org/imports/Tarnel/Settings/SettingsWindow.qml")};

// Shipped beside the application's resources; a missing file shows an empty area.
QString acknowledgementsText() {
    QFile file{QStringLiteral(":/Tarnel/Acknowledgements.txt")};
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Only a new window is centred; one shown again stays where the user left it, and from there it
// grows and shrinks downwards with its page.
void centreOnScreen(QQuickWindow& window) {
    const QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    window.setPosition(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

} // namespace

SettingsWindowController::SettingsWindowController(AppModel& model,
                                                   std::function<QQmlEngine&()> engine,
                                                   GlobalShortcut* shortcut,
                                                   std::filesystem::path home, std::string appName,
                                                   Logger& logger, QObject* parent)
    : QObject(parent), model_(model), engine_(std::move(engine)), home_(std::move(home)),
      appName_(std::move(appName)), logger_(logger), shortcut_(shortcut),
      shortTime_(std::make_unique<QLocaleShortTime>()),
      format_(std::make_unique<Format>(*shortTime_, systemLanguageCode())) {}

SettingsWindowController::~SettingsWindowController() {
    // A window on its way out says it is hidden from its base class's destructor; nothing here
    // may listen then.
    if (window_) {
        QObject::disconnect(window_.data(), nullptr, this, nullptr);
    }
    delete window_.data();
    delete pages_.data();
}

void SettingsWindowController::show() {
    open(std::nullopt);
}

void SettingsWindowController::show(SettingsTab tab) {
    open(tab);
}

void SettingsWindowController::open(std::optional<SettingsTab> requested) {
    if (settings_window::writesTab(model_.settingsTab(), requested)) {
        model_.setSettingsTab(*requested);
    }
    const SettingsTab tab = model_.settingsTab();
    // The window reads the agents' files each time it is shown, so hand edits show at once.
    model_.agentIntegration().refresh();
    const bool isNew = !window_;
    if (isNew) {
        createWindow();
    }
    if (!window_) {
        return;
    }
    window_->setProperty("tab", static_cast<int>(tab));
    pages_->pageShown(static_cast<int>(tab));
    if (isNew) {
        centreOnScreen(*window_);
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

bool SettingsWindowController::isVisible() const {
    return window_ && window_->isVisible();
}

void SettingsWindowController::createWindow() {
    QQmlEngine& engine = engine_();
    registerDesignSystemTypes();
    designSystemOf(engine);
    pages_ = new SettingsPagesAdapter(model_, shortcut_, *format_, home_.string(), appName_);
    QQmlComponent component{&engine, kWindowUrl};
    QObject* made = component.createWithInitialProperties(
        {{"pages", QVariant::fromValue<QObject*>(pages_.data())},
         {"acknowledgements", acknowledgementsText()}});
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (window == nullptr) {
        delete made;
        delete pages_.data();
        logger_.log(LogLevel::error, "settings",
                    "Settings window could not be made: " + component.errorString().toStdString());
        return;
    }
    window_ = window;
    QObject::connect(window, &QQuickWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            windowClosed();
        }
    });
}

void SettingsWindowController::windowClosed() {
    if (pages_) {
        pages_->cancelConnectSheet();
        pages_->dismissFailure();
    }
    if (window_) {
        QObject::disconnect(window_.data(), nullptr, this, nullptr);
        window_->deleteLater();
    }
    if (pages_) {
        pages_->deleteLater();
    }
}

} // namespace tarnel
