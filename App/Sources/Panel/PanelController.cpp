#include "Panel/PanelController.h"

#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "Logging/LogCategories.h"
#include "Model/AppModel.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "Panel/PanelModels.h"
#include "Panel/PanelPlacement.h"
#include "Panel/PanelWindowHints.h"
#include "Panel/PanelX11Watch.h"
#include "Windows/PointerPresses.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarnel {

namespace {

// How far beyond the screens a closing window is moved before it is hidden, and how long its window
// manager may take to move it there.
constexpr int kOffScreenGap = 100;
constexpr std::chrono::milliseconds kWithdrawFallback{250};
// How soon after losing the focus an activation still counts as the click that took it.
constexpr Seconds kFocusLossActivationWindow{0.4};
// The transparent margins around the panel that hold its outer shadow: as far as the shadow shows
// beyond the card at any scale (19 units to the sides, 3 above, 35 below; its blur is transparent
// further out), and above also the 4 units the card slides down by as it comes in. Every pixel of
// the window costs each opening: the X server makes the window's image anew and copies the desktop
// into it, the first frame fills it, and the compositor blends all of it.
constexpr QMargins kShadowMargins{20, 8, 20, 36};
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

// Qt Quick's positioners and layouts work out their size when a frame is prepared: a window shown
// before that is first drawn as tall as its content was before they ran (without its last rows and
// its button), and grows a frame later. Run them now, the innermost first, so that the window is
// shown at its size.
void settleLayout(QQuickItem& item) {
    const QList<QQuickItem*> children = item.childItems();
    for (QQuickItem* child : children) {
        settleLayout(*child);
    }
    item.ensurePolished();
}

// The panel's rounded card in a window of `size` with `margins` around the card, in units of Qt's
// coordinates times `scale`.
QRegion cardRegion(QSize size, QMargins margins, qreal scale = 1) {
    const QRectF frame = QRectF(QPointF(), QSizeF(size)).marginsRemoved(QMarginsF(margins));
    QPainterPath card;
    card.addRoundedRect(QRectF(frame.topLeft() * scale, frame.size() * scale),
                        kPanelCornerRadius * scale, kPanelCornerRadius * scale);
    return QRegion(card.toFillPolygon().toPolygon(), Qt::WindingFill);
}

} // namespace

PanelController::PanelController(AppModel& model, std::function<QQmlEngine&()> engine,
                                 const WallClock& clock, std::string appName, Logger& logger,
                                 QObject* parent, std::chrono::milliseconds releaseDelay)
    : QObject(parent), model_(model), clock_(clock), appName_(std::move(appName)),
      window_({QUrl(kPanelQml), std::string(log_category::panel), "Panneau impossible à créer"},
              std::move(engine), *this, logger) {
    const auto isPanel = [this](WId id) {
        const QQuickWindow* window = window_.window();
        return window != nullptr && window->handle() != nullptr && id == window->winId();
    };
    windowWatch_ = watchX11Windows(
        [this, isPanel](WId focused) {
            if (isPanel(focused)) {
                focusedSinceShown_ = true;
            }
        },
        // openbox gives the frame it puts a window in the window's input shape only when told
        // the shape changed, not when it frames the window: each opening after the first
        // framed the unchanged window anew, and the frame took the pointer over the whole
        // margin, the tray's second click too (so did the first frame when the window's
        // last change came before openbox, busy, framed it). Set again, the shape reaches
        // the frame.
        [this, isPanel](WId framed) {
            if (isPanel(framed)) {
                takePointerOnCard();
            }
        },
        [this, isPanel](WId window) {
            if (isPanel(window)) {
                keyboardGrabbedAway();
            }
        });
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(releaseDelay);
    connect(&releaseTimer_, &QTimer::timeout, this, &PanelController::release);
    withdrawFallback_.setSingleShot(true);
    withdrawFallback_.setInterval(kWithdrawFallback);
    connect(&withdrawFallback_, &QTimer::timeout, this, &PanelController::withdraw);
}

PanelController::~PanelController() = default;

QQuickWindow* PanelController::window() {
    if (window_.isMade()) {
        return window_.window();
    }
    const bool composites = displayComposites();
    const QMargins margins = composites ? kShadowMargins : QMargins();
    QQuickWindow* window = window_.make([this, margins](QQmlEngine& engine) {
        QPointer<DesignSystemObject> ds{designSystemOf(engine)};
        auto models =
            std::make_unique<PanelModels>(model_, std::make_unique<QLocaleShortTime>(), appName_,
                                          [ds] { return ds && ds->reduceMotion(); });
        QVariantMap properties{{"models", QVariant::fromValue<QObject*>(models.get())},
                               {"leftMargin", margins.left()},
                               {"topMargin", margins.top()},
                               {"rightMargin", margins.right()},
                               {"bottomMargin", margins.bottom()}};
        return QmlWindow::Contents{std::move(models), std::move(properties)};
    });
    if (window == nullptr) {
        return nullptr;
    }
    margins_ = margins;
    // A tool window stays out of the task bar and the window switcher.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Without a compositor the window is opaque: a window manager puts a translucent window in a
    // frame of the same kind, which it clears to black, and a closing showed that frame black
    // until the manager took it away too. An opaque window's frame is not cleared, so the card
    // stays until the desktop is drawn again. Nothing would show through the window anyway.
    window->setColor(composites ? QColor(Qt::transparent) : QColor(Qt::black));
    connect(window, &QQuickWindow::activeChanged, this, &PanelController::windowActiveChanged);
    connect(window, SIGNAL(exitFinished()), this, SLOT(exitFinished()));
    // Where the window manager has moved a closing window off the screen; a move it reports for
    // an earlier request leaves the window where it was seen.
    const auto movedAway = [this, window] {
        if (withdrawing_ && !window->screen()->virtualGeometry().intersects(window->geometry())) {
            withdraw();
        }
    };
    connect(window, &QWindow::xChanged, this, movedAway);
    connect(window, &QWindow::yChanged, this, movedAway);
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
        const auto shape = [window, margins] {
            window->setMask(cardRegion(window->size(), margins));
        };
        connect(window, &QWindow::widthChanged, window, shape);
        connect(window, &QWindow::heightChanged, window, shape);
        shape();
    } else {
        connect(window, &QWindow::widthChanged, this, &PanelController::takePointerOnCard);
        connect(window, &QWindow::heightChanged, this, &PanelController::takePointerOnCard);
        connect(window, &QWindow::screenChanged, this, &PanelController::takePointerOnCard);
        takePointerOnCard();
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
    withdrawing_ = false;
    withdrawFallback_.stop();
    QQuickWindow* panel = window();
    if (panel == nullptr) {
        return;
    }
    hiddenByFocusLoss_.reset();
    if (!panel->isVisible() && windowWatch_) {
        focusedSinceShown_ = false;
    }
    anchor_ = anchor;
    // The heat shown beside the start (its refusal, the closed-lid checklist) is not polled while
    // no session runs.
    model_.coordinator().refreshReadings();
    models()->refreshAll();
    if (!panel->isVisible()) {
        settleLayout(*panel->contentItem());
    }
    place();
    if (ClosedLidControlling* closedLid = model_.closedLidController()) {
        closedLid->refreshStatus();
    }
    isVisible_ = true;
    if (!panel->isVisible()) {
        showPanelWindow(*panel, margins_);
    }
    panel->raise();
    panel->requestActivate();
    QMetaObject::invokeMethod(panel, "present");
    presses_ = PointerPresses::watch([this] { pointerPressed(); });
}

void PanelController::place() {
    std::optional<ScreenPoint> point;
    if (anchor_) {
        point = ScreenPoint{anchor_->x(), anchor_->y()};
    }
    QQuickWindow& window = *window_.window();
    const QSize card = window.size().shrunkBy(margins_);
    const ScreenPoint origin =
        panelOrigin(point, PanelSize{card.width(), card.height()}, screenAreas());
    window.setPosition(origin.x - margins_.left(), origin.y - margins_.top());
}

void PanelController::hide() {
    if (!isVisible_) {
        return;
    }
    isVisible_ = false;
    presses_.reset();
    if (QQuickWindow* window = window_.window()) {
        QMetaObject::invokeMethod(window, "dismiss");
    }
}

void PanelController::exitFinished() {
    // An opening during the exit keeps the window on the screen.
    QQuickWindow* window = window_.window();
    if (window == nullptr || isVisible_) {
        return;
    }
    if (!margins_.isNull()) {
        // A window manager may lay opaque black windows of its own under a translucent window
        // it frames (openbox does), which show from the moment the window is hidden until the
        // manager takes its frame away too. The faded-out window is moved off the screen first,
        // unseen, and hidden once the manager has moved the frame there.
        withdrawing_ = true;
        const QRect desktop = window->screen()->virtualGeometry();
        window->setPosition(desktop.left() - window->width() - kOffScreenGap,
                            desktop.top() - window->height() - kOffScreenGap);
        withdrawFallback_.start();
        return;
    }
    withdraw();
}

void PanelController::withdraw() {
    withdrawing_ = false;
    withdrawFallback_.stop();
    QQuickWindow* window = window_.window();
    if (window == nullptr || isVisible_) {
        return;
    }
    // The hidden window keeps its scene graph: the software renderer holds little for it, and its
    // single-threaded loop would not draw a window that let go of it again. The window itself goes
    // once the panel has stayed closed a while.
    window->hide();
    // The next opening's first frame is drawn now, into the hidden window's image: that opening
    // then draws only what changed meanwhile, and shows the rest at once.
    QMetaObject::invokeMethod(window, "toFirstFrame");
    window->grabWindow();
    releaseTimer_.start();
    if (onHidden_) {
        onHidden_();
    }
}

void PanelController::takePointerOnCard() {
    QQuickWindow* window = window_.window();
    if (window != nullptr && !margins_.isNull()) {
        takePointerOnlyWithin(*window,
                              cardRegion(window->size(), margins_, window->devicePixelRatio()));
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
    // A window the server has not given the keyboard since it was shown cannot have lost it: the
    // loss is the last closing's, which Qt reports late, and a window manager slow to hand the
    // reopened panel the keyboard lets it arrive before the server says otherwise.
    if (window != nullptr && !window->isActive() && isVisible_ && focusedSinceShown_ &&
        !deactivationIsStale(*window)) {
        hiddenByFocusLoss_ = clock_.now();
        hide();
    }
}

void PanelController::pointerPressed() {
    QQuickWindow* window = window_.window();
    if (window == nullptr || !isVisible_ ||
        cardRegion(window->size(), margins_)
            .translated(window->position())
            .contains(QCursor::pos())) {
        return;
    }
    hiddenByFocusLoss_ = clock_.now();
    hide();
}

void PanelController::keyboardGrabbedAway() {
    if (isVisible_) {
        hiddenByFocusLoss_ = clock_.now();
        hide();
    }
}

} // namespace tarnel
