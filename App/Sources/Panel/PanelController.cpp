#include "Panel/PanelController.h"

#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "Model/AppModel.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "Panel/PanelModels.h"
#include "Panel/PanelPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace tarnel {

namespace {

// How soon after losing the focus an activation still counts as the click that took it.
constexpr Seconds kFocusLossActivationWindow{0.4};
// The transparent margin around the panel that holds its outer shadow.
constexpr int kShadowMargin = 40;
// The corner radius of the panel's surface.
constexpr qreal kPanelCornerRadius = 24;

ScreenRect screenRect(const QRect& rect) {
    return ScreenRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

ScreenAreas areasOf(const QScreen& screen) {
    return ScreenAreas{screenRect(screen.geometry()), screenRect(screen.availableGeometry())};
}

// The primary screen first: the tray's corner is looked for there.
std::vector<ScreenAreas> screenAreas() {
    std::vector<ScreenAreas> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        areas.push_back(areasOf(*primary));
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            areas.push_back(areasOf(*screen));
        }
    }
    return areas;
}

// A compositing manager owns the selection "_NET_WM_CM_S<screen>" of the screen it composites.
bool x11Composites(xcb_connection_t* connection) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(0);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr) {
        return false;
    }
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

// Whether the X server gives the keyboard to `window`. Asked after the requests sent before it (an
// activation among them) have been carried out.
bool x11HoldsInputFocus(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (focus == nullptr) {
        return false;
    }
    const bool held = focus->focus == window;
    std::free(focus);
    return held;
}

// Whether a deactivation Qt reports for `window` is out of date: the X platform tells of a window
// losing the focus only a while after the server took it away, in case a focus-in follows; a
// window closed and opened again within that while hears of its closing's loss when it holds the
// focus again.
bool deactivationIsStale(const QWindow& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr &&
           x11HoldsInputFocus(x11->connection(), static_cast<xcb_window_t>(window.winId()));
}

// The panel's rounded card in a window of `size` with `margin` around the card.
QRegion cardRegion(QSize size, int margin) {
    QPainterPath card;
    card.addRoundedRect(
        QRectF(QPointF(margin, margin), QSizeF(size) - QSizeF(2 * margin, 2 * margin)),
        kPanelCornerRadius, kPanelCornerRadius);
    return QRegion(card.toFillPolygon().toPolygon(), Qt::WindingFill);
}

} // namespace

bool displayComposites() {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        return x11Composites(x11->connection());
    }
    return true;
}

PanelController::PanelController(AppModel& model, std::function<QQmlEngine&()> engine,
                                 const WallClock& clock, std::string appName, Logger& logger,
                                 QObject* parent, std::chrono::milliseconds releaseDelay)
    : QObject(parent), model_(model), clock_(clock), appName_(std::move(appName)),
      window_({QUrl(kPanelQml), "panel", "The panel could not be made"}, std::move(engine), *this,
              logger) {
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(releaseDelay);
    connect(&releaseTimer_, &QTimer::timeout, this, &PanelController::release);
}

PanelController::~PanelController() = default;

QQuickWindow* PanelController::window() {
    if (window_.isMade()) {
        return window_.window();
    }
    const bool composites = displayComposites();
    const int margin = composites ? kShadowMargin : 0;
    QQuickWindow* window = window_.make([this, margin](QQmlEngine& engine) {
        QPointer<DesignSystemObject> ds{designSystemOf(engine)};
        auto models =
            std::make_unique<PanelModels>(model_, std::make_unique<QLocaleShortTime>(), appName_,
                                          [ds] { return ds && ds->reduceMotion(); });
        QVariantMap properties{{"models", QVariant::fromValue<QObject*>(models.get())},
                               {"margin", margin}};
        return QmlWindow::Contents{std::move(models), std::move(properties)};
    });
    if (window == nullptr) {
        return nullptr;
    }
    // A tool window stays out of the task bar and the window switcher.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setColor(Qt::transparent);
    connect(window, &QQuickWindow::activeChanged, this, &PanelController::windowActiveChanged);
    connect(window, SIGNAL(exitFinished()), this, SLOT(exitFinished()));
    connect(window, SIGNAL(cancelRequested()), this, SLOT(hide()));
    // The panel grows and shrinks with its content; above a tray at the bottom it must grow up.
    connect(window, &QWindow::heightChanged, this, [this] {
        if (isVisible_) {
            place();
        }
    });
    if (!composites) {
        // Nothing blends the transparent corners into the desktop, which shows them black: the
        // window takes the card's shape instead, again whenever the content resizes it.
        const auto shape = [window, margin] {
            window->setMask(cardRegion(window->size(), margin));
        };
        connect(window, &QWindow::widthChanged, window, shape);
        connect(window, &QWindow::heightChanged, window, shape);
        shape();
    }
    return window;
}

PanelModels* PanelController::models() const {
    return window_.view<PanelModels>();
}

void PanelController::toggle(std::optional<QPoint> anchor) {
    if (isVisible_) {
        hide();
        return;
    }
    if (hiddenByFocusLoss_ && clock_.now() - *hiddenByFocusLoss_ < kFocusLossActivationWindow) {
        hiddenByFocusLoss_.reset();
        return;
    }
    if (anchor) {
        show(*anchor);
    } else {
        present(QCursor::pos());
    }
}

void PanelController::show() {
    present(lastTrayPoint_);
}

void PanelController::show(QPoint trayPoint) {
    lastTrayPoint_ = trayPoint;
    present(trayPoint);
}

void PanelController::present(std::optional<QPoint> anchor) {
    releaseTimer_.stop();
    QQuickWindow* panel = window();
    if (panel == nullptr) {
        return;
    }
    hiddenByFocusLoss_.reset();
    anchor_ = anchor;
    // The heat shown beside the start (its refusal, the closed-lid checklist) is not polled while
    // no session runs.
    model_.coordinator().refreshReadings();
    models()->refreshAll();
    place();
    if (ClosedLidControlling* closedLid = model_.closedLidController()) {
        closedLid->refreshStatus();
    }
    isVisible_ = true;
    panel->show();
    panel->raise();
    panel->requestActivate();
    QMetaObject::invokeMethod(panel, "present");
}

void PanelController::place() {
    std::optional<ScreenPoint> point;
    if (anchor_) {
        point = ScreenPoint{anchor_->x(), anchor_->y()};
    }
    QQuickWindow& window = *window_.window();
    const int margin = window.property("margin").toInt();
    const std::vector<ScreenAreas> screens = screenAreas();
    const ScreenPoint origin = panelOrigin(
        point, PanelSize{window.width() - 2 * margin, window.height() - 2 * margin}, screens);
    window.setPosition(origin.x - margin, origin.y - margin);
}

void PanelController::hide() {
    if (!isVisible_) {
        return;
    }
    isVisible_ = false;
    if (QQuickWindow* window = window_.window()) {
        QMetaObject::invokeMethod(window, "dismiss");
    }
}

void PanelController::exitFinished() {
    // An opening during the exit keeps the window on the screen.
    QQuickWindow* window = window_.window();
    if (window != nullptr && !isVisible_) {
        // The hidden window keeps its scene graph: the software renderer holds little for it, and
        // its single-threaded loop would not draw a window that let go of it again. The window
        // itself goes once the panel has stayed closed a while.
        window->hide();
        releaseTimer_.start();
        if (onHidden_) {
            onHidden_();
        }
    }
}

void PanelController::release() {
    if (isVisible_ || !window_.isMade()) {
        return;
    }
    // At once: the owner may drop the engine next.
    window_.release(QmlWindow::Release::now);
    if (onReleased_) {
        onReleased_();
    }
}

void PanelController::windowActiveChanged() {
    QQuickWindow* window = window_.window();
    if (window != nullptr && !window->isActive() && isVisible_ && !deactivationIsStale(*window)) {
        hiddenByFocusLoss_ = clock_.now();
        hide();
    }
}

} // namespace tarnel
