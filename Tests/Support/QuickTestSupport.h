// The Qt Quick side of the suites that show windows: one QGuiApplication per test process on a
// private X server, drawn as the application draws, and QML snippets made into items of a shown
// window.
#pragma once

#include "ItemPath.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <functional>
#include <memory>

namespace tarnel::test {

// Starts the X server and the application on first use; both end with the test program. Fails
// the current test (and returns false) when no X server can be started.
bool ensureQuickApplication();

// Waits until `window` has drawn a frame begun after the call: items that a change made before it
// places (a new button, a resized row) are then where a click lands.
bool waitForFrame(QQuickWindow& window);

// The next frame `window` draws, as it shows it (ARGB32). Fails the current test when none comes.
QImage nextFrame(QQuickWindow& window);

// A visual descendant of `root` by objectName, or by a "/"-separated path of objectNames: the
// snapshot program's own way of naming an item.
using tarnel::findItem;

// A window holding one item made from QML source that imports QtQuick, the design system and the
// components.
class QuickScene {
public:
    // `prepare` runs on the engine before the item is made (to set the design system's flags).
    explicit QuickScene(const QString& body, int width = 400, int height = 300,
                        const std::function<void(QQmlEngine&)>& prepare = {});
    ~QuickScene();

    bool ok() const { return root_ != nullptr; }
    QString errors() const { return errors_; }
    QQuickItem* root() const { return root_; }
    QQuickWindow& window() { return *window_; }
    QQmlEngine& engine() { return *engine_; }
    // A descendant by objectName, or by a "/"-separated path of objectNames.
    QQuickItem* item(const QString& path) const;
    QPoint centreOf(QQuickItem* item) const;

private:
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_ = nullptr;
    QString errors_;
};

} // namespace tarnel::test
