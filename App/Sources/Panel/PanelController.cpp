#include "Panel/PanelController.h"

#include "Panel/PanelPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <utility>
#include <vector>

namespace tarnel {

namespace {

// How soon after losing the focus an activation still counts as the click that took it.
constexpr Seconds kFocusLossActivationWindow{0.4};

ScreenRect screenRect(const QRect& rect) {
    return ScreenRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

std::vector<ScreenAreas> screenAreas() {
    std::vector<ScreenAreas> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(
            ScreenAreas{screenRect(screen->geometry()), screenRect(screen->availableGeometry())});
    }
    return areas;
}

} // namespace

PanelController::PanelController(AppModel& model, std::function<QQmlEngine&()> engine,
                                 const WallClock& clock, QObject* parent)
    : QObject(parent), model_(model), engine_(std::move(engine)), clock_(clock) {}

PanelController::~PanelController() {
    delete window_.data();
}

QQuickWindow* PanelController::window() {
    if (window_) {
        return window_;
    }
    QQmlEngine& engine = engine_();
    QQmlComponent component(&engine, QUrl(kPanelQml));
    QObject* made = component.create();
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (window == nullptr) {
        qWarning("The panel could not be made: %s", qPrintable(component.errorString()));
        delete made;
        return nullptr;
    }
    window->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setColor(Qt::transparent);
    window->installEventFilter(this);
    connect(window, &QQuickWindow::activeChanged, this, &PanelController::windowActiveChanged);
    window_ = window;
    return window;
}

void PanelController::toggle(std::optional<QPoint> anchor) {
    if (isVisible()) {
        hide();
        return;
    }
    if (hiddenByFocusLoss_ && clock_.now() - *hiddenByFocusLoss_ < kFocusLossActivationWindow) {
        hiddenByFocusLoss_.reset();
        return;
    }
    show(anchor);
}

void PanelController::show(std::optional<QPoint> anchor) {
    QQuickWindow* panel = window();
    if (panel == nullptr) {
        return;
    }
    hiddenByFocusLoss_.reset();
    place(anchor);
    panel->show();
    panel->raise();
    panel->requestActivate();
}

void PanelController::place(std::optional<QPoint> anchor) {
    const std::vector<ScreenAreas> screens = screenAreas();
    const QPoint cursor = QCursor::pos();
    std::optional<ScreenPoint> point;
    if (anchor) {
        point = ScreenPoint{anchor->x(), anchor->y()};
    }
    const ScreenPoint origin = panelOrigin(point, ScreenPoint{cursor.x(), cursor.y()},
                                           PanelSize{window_->width(), window_->height()}, screens);
    window_->setPosition(origin.x, origin.y);
}

void PanelController::hide() {
    if (window_) {
        window_->hide();
    }
}

bool PanelController::isVisible() const {
    return window_ && window_->isVisible();
}

void PanelController::windowActiveChanged() {
    if (window_ && !window_->isActive() && window_->isVisible()) {
        hiddenByFocusLoss_ = clock_.now();
        hide();
    }
}

bool PanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarnel
