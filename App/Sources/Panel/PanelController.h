// The panel's window: a frameless, translucent top-level window made on its first opening with the
// panel's view models, placed beside the tray's activation point, shown with a short fade and
// slide, and hidden on Escape, on a second activation, on a press of the pointer anywhere off its
// card and when it loses focus. Once the panel has
// stayed closed for a while, the window and its view models are released (an idle tray application
// keeps little), and the next opening makes them again.
#pragma once

#include "Logging/Logger.h"
#include "Time/WallClock.h"
#include "Windows/QmlWindow.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAbstractNativeEventFilter;
class QQmlEngine;

namespace tarnel {

class AppModel;
class PanelModels;
class PointerPresses;

class PanelController final : public QObject {
    Q_OBJECT

public:
    static inline const QString kPanelQml =
        QStringLiteral("qrc:/qt-project.org/imports/Tarnel/Panel/PanelWindow.qml");

    static constexpr std::chrono::milliseconds kReleaseDelay{60'000};

    // `appName` names the application in the panel's header. A panel that cannot be made is
    // logged through `logger`, which must outlive this.
    PanelController(AppModel& model, std::function<QQmlEngine&()> engine, const WallClock& clock,
                    std::string appName, Logger& logger, QObject* parent = nullptr,
                    std::chrono::milliseconds releaseDelay = kReleaseDelay);
    ~PanelController() override;

    // A click on the tray: `anchor` is its activation point; without one the panel opens at the
    // cursor, which has just clicked the tray.
    void toggle(std::optional<QPoint> anchor);
    // Opened without the tray (the shortcut, a later start, the end of the first run): beside the
    // tray all the same, at the last point it gave, else in its corner of the screen.
    void show();
    // At the tray's activation point, which later openings without one reuse. Also while shown:
    // the panel is placed again and its entrance plays again.
    void show(QPoint trayPoint);

public Q_SLOTS:
    void hide();

public:
    // Logically open: false from the moment a hiding starts, while the exit still plays.
    bool isVisible() const { return isVisible_; }

    // Run each time a closing has taken the window off the screen, its drawing let go of.
    void setOnHidden(std::function<void()> hidden) { onHidden_ = std::move(hidden); }
    // Run once the panel, closed for the release delay, has let go of its window and view models:
    // the owner may then drop the engine and what it cached.
    void setOnReleased(std::function<void()> released) { onReleased_ = std::move(released); }

    // The window once made, for tests.
    QQuickWindow* windowIfMade() const { return window_.window(); }
    PanelModels* models() const;

private Q_SLOTS:
    void exitFinished();

private:
    QQuickWindow* window();
    // Opens at `anchor`, or in the tray's corner without one.
    void present(std::optional<QPoint> anchor);
    void place();
    void windowActiveChanged();
    // A press anywhere on the screen: off the card it closes the panel, as the click elsewhere
    // that a window manager may leave without a change of focus (on the desktop, on a bar).
    void pointerPressed();
    // Another client took the keyboard with a grab of its own (a shell's overview or menu).
    void keyboardGrabbedAway();
    // Under a compositor the margins only show the shadow, and reach over the tray: the window
    // takes the pointer only on its card, so that a press there goes to what it shows, the tray's
    // item above all, whose second click closes the panel.
    void takePointerOnCard();
    // Takes the closed panel's window off the screen.
    void withdraw();
    void release();

    AppModel& model_;
    const WallClock& clock_;
    std::string appName_;
    // With the panel's view models.
    QmlWindow window_;
    // The window's transparent margins around the card, which hold its shadow; none without a
    // compositor, where nothing can be seen through them.
    QMargins margins_;
    bool isVisible_ = false;
    // Where the panel hangs from, kept to place it again when its height changes while open; none
    // for the tray's corner.
    std::optional<QPoint> anchor_;
    std::optional<QPoint> lastTrayPoint_;
    // Clicking the tray closes the panel (its press is off the card, and it may take the focus)
    // just before the host sends the activation; that activation closes the panel rather than
    // opening it again.
    std::optional<Date> hiddenByFocusLoss_;
    // Whether the X server has given the window the keyboard since it was last put on the
    // screen; true off X11, where nothing tells.
    bool focusedSinceShown_ = true;
    std::unique_ptr<QAbstractNativeEventFilter> windowWatch_;
    // While the panel is open.
    std::unique_ptr<PointerPresses> presses_;
    QTimer releaseTimer_;
    // A closing window on its way off the screen, and how long it may take to get there.
    bool withdrawing_ = false;
    QTimer withdrawFallback_;
    std::function<void()> onHidden_;
    std::function<void()> onReleased_;
};

} // namespace tarnel
