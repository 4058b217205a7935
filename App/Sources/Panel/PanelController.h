// The panel's window: a frameless, translucent top-level window made on its first opening, placed
// beside the tray's activation point, and hidden on Escape, on a second activation and when it
// loses focus.
#pragma once

#include "Time/WallClock.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>

class QQmlEngine;
class QQuickWindow;

namespace tarnel {

class AppModel;

class PanelController final : public QObject {
    Q_OBJECT

public:
    static inline const QString kPanelQml =
        QStringLiteral("qrc:/qt-project.org/imports/Tarnel/Panel/PanelWindowPlaceholder.qml");

    PanelController(AppModel& model, std::function<QQmlEngine&()> engine, const WallClock& clock,
                    QObject* parent = nullptr);
    ~PanelController() override;

    // `anchor` is the tray's activation point; without one the panel opens at the cursor.
    void toggle(std::optional<QPoint> anchor);
    void show() { show(std::nullopt); }
    void show(std::optional<QPoint> anchor);
    void hide();
    bool isVisible() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow* window();
    void place(std::optional<QPoint> anchor);
    void windowActiveChanged();

    AppModel& model_;
    std::function<QQmlEngine&()> engine_;
    const WallClock& clock_;
    QPointer<QQuickWindow> window_;
    // Clicking the tray takes the focus from the panel just before the host sends the activation;
    // that activation closes the panel rather than opening it again.
    std::optional<Date> hiddenByFocusLoss_;
};

} // namespace tarnel
