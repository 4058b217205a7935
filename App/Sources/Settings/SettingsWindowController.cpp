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
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>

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

// Positioners size themselves when they are polished, just before the first frame; the window
// takes its page's height from them, so they are polished first, innermost first, until that
// height holds.
void polishTree(QQuickItem& item) {
    for (QQuickItem* child : item.childItems()) {
        polishTree(*child);
    }
    item.ensurePolished();
}

void settleHeight(QQuickWindow& window) {
    // Each pass settles one more level of nesting; the pages nest only a few.
    constexpr int kMostPasses = 8;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const int before = window.height();
        polishTree(*window.contentItem());
        if (window.height() == before) {
            return;
        }
    }
}

// Centred in the screen's available area for the page's real height, and never above its top
// when the page is taller than the area.
QPoint centredPosition(const QQuickWindow& window) {
    const QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return window.position();
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = window.frameMargins();
    const int width = window.width() + frame.left() + frame.right();
    const int height = window.height() + frame.top() + frame.bottom();
    const int left = area.x() + std::max(0, (area.width() - width) / 2);
    const int top = area.y() + std::max(0, (area.height() - height) / 2);
    return QPoint(left + frame.left(), top + frame.top());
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
        // The window is made again at every opening; after the first it goes where the user
        // left it, which the model does not keep past this run.
        settleHeight(*window_);
        window_->setPosition(lastPosition_.value_or(centredPosition(*window_)));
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
    if (window_) {
        lastPosition_ = window_->position();
    }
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
