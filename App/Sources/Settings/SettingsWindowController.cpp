#include "Settings/SettingsWindowController.h"

#include "Agents/AgentIntegration.h"
#include "Logging/LogCategories.h"
#include "Model/AppModel.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "Panel/Views/Format.h"
#include "Settings/SettingsPages.h"
#include "Settings/SettingsPagesAdapter.h"

#include <QFile>
#include <QGuiApplication>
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
    : QObject(parent), model_(model), home_(std::move(home)), appName_(std::move(appName)),
      shortcut_(shortcut), shortTime_(std::make_unique<QLocaleShortTime>()),
      format_(std::make_unique<Format>(*shortTime_, systemLanguageCode())),
      window_({kWindowUrl, std::string(log_category::settings),
               "Fenêtre des réglages impossible à créer"},
              std::move(engine), *this, logger) {}

SettingsWindowController::~SettingsWindowController() = default;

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
    const bool isNew = !window_.isMade();
    QQuickWindow* window = makeWindow();
    if (window == nullptr) {
        return;
    }
    window->setProperty("tab", qmlTab(tab));
    pages()->pageShown(qmlTab(tab));
    if (isNew) {
        // The window is made again at every opening; after the first it goes where the user
        // left it, which the model does not keep past this run.
        settleHeight(*window);
        window->setPosition(lastPosition_.value_or(centredPosition(*window)));
    }
    window->show();
    window->raise();
    window->requestActivate();
}

bool SettingsWindowController::isVisible() const {
    const QQuickWindow* shown = window_.window();
    return shown != nullptr && shown->isVisible();
}

QQuickWindow* SettingsWindowController::makeWindow() {
    if (window_.isMade()) {
        return window_.window();
    }
    QQuickWindow* window = window_.make([this](QQmlEngine&) {
        auto pages = std::make_unique<SettingsPagesAdapter>(model_, shortcut_, *format_,
                                                            home_.string(), appName_);
        QVariantMap properties{{"pages", QVariant::fromValue<QObject*>(pages.get())},
                               {"acknowledgements", acknowledgementsText()}};
        return QmlWindow::Contents{std::move(pages), std::move(properties)};
    });
    if (window != nullptr) {
        QObject::connect(window, &QQuickWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                windowClosed();
            }
        });
    }
    return window;
}

void SettingsWindowController::windowClosed() {
    if (QQuickWindow* window = window_.window()) {
        lastPosition_ = window->position();
    }
    if (SettingsPagesAdapter* adapter = pages()) {
        adapter->agent().cancelConnectSheet();
        adapter->agent().dismissFailure();
        adapter->general().endShortcutRecording();
    }
    // From inside the window's own signal.
    window_.release(QmlWindow::Release::onNextTurn);
}

} // namespace tarnel
