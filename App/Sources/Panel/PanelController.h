// The panel's window: a frameless, translucent top-level window made on its first opening with the
// panel's view models, placed beside the tray's activation point, shown with a short fade and
// slide, and hidden on Escape, on a second activation and when it loses focus. Once the panel has
// stayed closed for a while, the window and its view models are released (an idle tray application
// keeps little), and the next opening makes them again.
#pragma once

#include "Logging/Logger.h"
#include "Time/WallClock.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class QQmlEngine;

namespace tarnel {

class AppModel;
class PanelModels;

class PanelController final : public QObject {
    Q_OBJECT

public:
    static inline const QString kPanelQml =
        QStringLiteral("qrc:/qt-project.org/imports/Tarnel/Panel/PanelWindow.qml");

    static constexpr std::chrono::milliseconds kReleaseDelay{60'000};

    // A panel that cannot be made is logged through `logger`, which must outlive this.
    PanelController(AppModel& model, std::function<QQmlEngine&()> engine, const WallClock& clock,
                    Logger& logger, QObject* parent = nullptr,
                    std::chrono::milliseconds releaseDelay = kReleaseDelay);
    ~PanelController() override;

    // `anchor` is the tray's activation point; without one the panel opens at the cursor.
    void toggle(std::optional<QPoint> anchor);
    void show() { show(std::nullopt); }
    // Also while shown: the panel is placed again and its entrance plays again.
    void show(std::optional<QPoint> anchor);

public Q_SLOTS:
    void hide();

public:
    // Logically open: false from the moment a hiding starts, while the exit still plays.
    bool isVisible() const { return isVisible_; }

    // Run once the panel, closed for the release delay, has let go of its window and view models:
    // the owner may then drop the engine and what it cached.
    void setOnReleased(std::function<void()> released) { onReleased_ = std::move(released); }

    // The window once made, for tests.
    QQuickWindow* windowIfMade() const { return window_; }
    PanelModels* models() const { return models_; }

private Q_SLOTS:
    void exitFinished();

private:
    QQuickWindow* window();
    void place();
    void windowActiveChanged();
    void release();

    AppModel& model_;
    std::function<QQmlEngine&()> engine_;
    const WallClock& clock_;
    Logger& logger_;
    QPointer<QQuickWindow> window_;
    PanelModels* models_ = nullptr;
    bool isVisible_ = false;
    // Where the panel hangs from, kept to place it again when its height changes while open.
    std::optional<QPoint> anchor_;
    // Clicking the tray takes the focus from the panel just before the host sends the activation;
    // that activation closes the panel rather than opening it again.
    std::optional<Date> hiddenByFocusLoss_;
    QTimer releaseTimer_;
    std::function<void()> onReleased_;
};

// Whether the display shows translucent windows (a compositing manager runs); true where the
// platform always composites.
bool displayComposites();

} // namespace tarnel
