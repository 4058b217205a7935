#include "Settings/SettingsWindowController.h"

#include "Agents/AgentIntegration.h"
#include "Brand.h"
#include "DesignSystem/DesignSystemQml.h"
#include "Model/AppModel.h"
#include "Panel/Format.h"
#include "Panel/QLocaleShortTime.h"
#include "Settings/SettingsPagesAdapter.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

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

} // namespace

SettingsWindowController::SettingsWindowController(AppModel& model,
                                                   std::function<QQmlEngine&()> engine,
                                                   GlobalShortcut* shortcut, QObject* parent)
    : QObject(parent), model_(model), engine_(std::move(engine)), shortcut_(shortcut),
      shortTime_(std::make_unique<QLocaleShortTime>()),
      format_(std::make_unique<Format>(*shortTime_, systemLanguageCode())) {}

SettingsWindowController::~SettingsWindowController() {
    delete window_.data();
    delete pages_.data();
}

void SettingsWindowController::show() {
    show(model_.settingsTab());
}

void SettingsWindowController::show(SettingsTab tab) {
    model_.setSettingsTab(tab);
    // The window reads the agents' files each time it is shown, so hand edits show at once.
    model_.agentIntegration().refresh();
    if (!window_) {
        createWindow();
    }
    if (!window_) {
        return;
    }
    window_->setProperty("tab", static_cast<int>(tab));
    pages_->pageShown(static_cast<int>(tab));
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
    pages_ = new SettingsPagesAdapter(model_, shortcut_, *format_, QDir::homePath().toStdString(),
                                      std::string(Brand::appName()));
    QQmlComponent component{&engine, kWindowUrl};
    QObject* made = component.createWithInitialProperties(
        {{"pages", QVariant::fromValue<QObject*>(pages_.data())},
         {"acknowledgements", acknowledgementsText()}});
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (window == nullptr) {
        delete made;
        delete pages_.data();
        qWarning("Settings window could not be made: %s", qPrintable(component.errorString()));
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
        window_->deleteLater();
    }
    if (pages_) {
        pages_->deleteLater();
    }
}

} // namespace tarnel
