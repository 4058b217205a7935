/*
 * Makes, shows and releases the first-run window around a FirstRunAdapter. showIfNeeded checks
 * both this run's hasFinished_ and the model's flag. makeWindow builds the window once and hands
 * it the adapter and the title. The adapter's last button and the window becoming hidden both lead
 * to finish. finish records onboarding once, releases the window on a later turn and queues the
 * panel.
 */
#include "Onboarding/FirstRunWindowController.h"

#include "Logging/LogCategories.h"
#include "Model/AppModel.h"
#include "Onboarding/FirstRunAdapter.h"
#include "Onboarding/FirstRunSteps.h"
#include "Texts/FirstRun.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>

namespace tarnel {

namespace {

const QUrl kWindowUrl{
    QStringLiteral("qrc:/qt-project.org/imports/Tarnel/Onboarding/FirstRunWindow.qml")};

// Takes the length from the view, so the text needs no terminating null.
QString qtString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

FirstRunWindowController::FirstRunWindowController(AppModel& model,
                                                   std::function<QQmlEngine&()> engine,
                                                   std::function<void()> openPanel,
                                                   std::string appName, Logger& logger,
                                                   QObject* parent)
    : QObject(parent), model_(model), appName_(std::move(appName)),
      openPanel_(std::move(openPanel)), window_({kWindowUrl, std::string(log_category::onboarding),
                                                 "Fenêtre de bienvenue impossible à créer"},
                                                std::move(engine), *this, logger) {}

// Going away with the application is not the user closing the window: the window goes without a
// word to this, so nothing is recorded and no panel opens.
FirstRunWindowController::~FirstRunWindowController() = default;

void FirstRunWindowController::showIfNeeded() {
    if (hasFinished_ || model_.didFinishOnboarding()) {
        return;
    }
    show();
}

bool FirstRunWindowController::isVisible() const {
    const QQuickWindow* shown = window_.window();
    return shown != nullptr && shown->isVisible();
}

void FirstRunWindowController::show() {
    QQuickWindow* window = makeWindow();
    // Null when the window could not be made; nothing is then centred or shown.
    if (window == nullptr) {
        return;
    }
    centre();
    window->show();
    window->raise();
    window->requestActivate();
}

QQuickWindow* FirstRunWindowController::makeWindow() {
    if (window_.isMade()) {
        return window_.window();
    }
    QQuickWindow* window = window_.make([this](QQmlEngine&) {
        // A guarded pointer, so a finish called by the adapter after this controller is gone does
        // nothing.
        QPointer<FirstRunWindowController> self{this};
        auto steps = std::make_unique<FirstRunAdapter>(model_, appName_, [self] {
            if (self) {
                self->finish();
            }
        });
        // The adapter's ownership moves into the contents; the QML receives it as steps through a
        // plain pointer.
        QVariantMap properties{{"steps", QVariant::fromValue<QObject*>(steps.get())},
                               {"title", qtString(texts::welcomeTitle(appName_))}};
        return QmlWindow::Contents{std::move(steps), std::move(properties)};
    });
    if (window != nullptr) {
        // Catches a close by the window manager, which goes through no step's button.
        QObject::connect(window, &QQuickWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                finish();
            }
        });
    }
    return window;
}

void FirstRunWindowController::centre() {
    QQuickWindow& window = *window_.window();
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // Centres the window in the screen's available area: an area 1440 wide at x 0 with a window
    // 600 wide gives x = 420.
    window.setPosition(area.x() + (area.width() - window.width()) / 2,
                       area.y() + (area.height() - window.height()) / 2);
}

void FirstRunWindowController::finish() {
    // The last step's button and the window hiding can both arrive here; only the first one
    // records anything.
    if (hasFinished_) {
        return;
    }
    hasFinished_ = true;
    model_.finishOnboarding();
    release();
    // Not from inside the close: the panel takes the focus the closing window gives up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (openPanel_) {
                openPanel_();
            }
        },
        Qt::QueuedConnection);
}

void FirstRunWindowController::release() {
    // From inside the window's own signal, or its last step's button.
    window_.release(QmlWindow::Release::onNextTurn);
}

} // namespace tarnel
