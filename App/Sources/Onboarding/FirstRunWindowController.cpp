#include "Onboarding/FirstRunWindowController.h"

#include "DesignSystem/DesignSystemQml.h"
#include "Model/AppModel.h"
#include "Onboarding/FirstRunAdapter.h"
#include "Onboarding/FirstRunSteps.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

namespace tarnel {

namespace {

const QUrl kWindowUrl{
    QStringLiteral("qrc:/qt-project.org/imports/Tarnel/Onboarding/FirstRunWindow.qml")};

QString qtString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

FirstRunWindowController::FirstRunWindowController(AppModel& model,
                                                   std::function<QQmlEngine&()> engine,
                                                   std::function<void()> openPanel,
                                                   std::string appName, Logger& logger,
                                                   QObject* parent)
    : QObject(parent), model_(model), engine_(std::move(engine)), appName_(std::move(appName)),
      logger_(logger), openPanel_(std::move(openPanel)) {}

FirstRunWindowController::~FirstRunWindowController() {
    // Going away with the application is not the user closing the window: nothing is recorded
    // and no panel opens.
    if (window_) {
        window_->disconnect(this);
    }
    delete window_.data();
    delete steps_.data();
}

void FirstRunWindowController::showIfNeeded() {
    if (hasFinished_ || model_.didFinishOnboarding()) {
        return;
    }
    show();
}

bool FirstRunWindowController::isVisible() const {
    return window_ && window_->isVisible();
}

void FirstRunWindowController::show() {
    if (!window_) {
        createWindow();
    }
    if (!window_) {
        return;
    }
    centre();
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void FirstRunWindowController::createWindow() {
    QQmlEngine& engine = engine_();
    designSystemOf(engine);
    QPointer<FirstRunWindowController> self{this};
    steps_ = new FirstRunAdapter(model_, appName_, [self] {
        if (self) {
            self->finish();
        }
    });
    QQmlComponent component{&engine, kWindowUrl};
    QObject* made = component.createWithInitialProperties(
        {{"steps", QVariant::fromValue<QObject*>(steps_.data())},
         {"title", qtString(firstRunWindowTitle(appName_))}});
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (window == nullptr) {
        delete made;
        delete steps_.data();
        logger_.log(LogLevel::error, "onboarding",
                    "First-run window could not be made: " + component.errorString().toStdString());
        return;
    }
    window_ = window;
    QObject::connect(window, &QQuickWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            finish();
        }
    });
}

void FirstRunWindowController::centre() {
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    window_->setPosition(area.x() + (area.width() - window_->width()) / 2,
                         area.y() + (area.height() - window_->height()) / 2);
}

void FirstRunWindowController::finish() {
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
    if (window_) {
        window_->disconnect(this);
        window_->close();
        window_->deleteLater();
    }
    if (steps_) {
        steps_->deleteLater();
    }
}

} // namespace tarnel
