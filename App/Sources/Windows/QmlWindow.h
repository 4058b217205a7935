// The one QML window of a window controller: made from the application's engine when first shown,
// with the view object it reads, reused until released, and let go of again. A window that cannot
// be made is logged and leaves nothing behind.
#pragma once

#include "Logging/Logger.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QQmlEngine;

namespace tarnel {

class QmlWindow final {
public:
    struct Description {
        QUrl url;
        // The log's category, and how its line starts, when the window cannot be made.
        std::string logCategory;
        std::string failure;
    };

    // What a window is made with: the object its bindings read (kept with the window and let go
    // of after it) and its initial properties, which name that object themselves.
    struct Contents {
        std::unique_ptr<QObject> view;
        QVariantMap properties;
    };

    enum class Release {
        now,
        // From inside one of the window's own signals, which must not delete their sender.
        onNextTurn,
    };

    // `engine` hands out the application's engine, asked only when a window is made. `owner` is
    // the controller: its connections to the window are cut before the window goes, so that it
    // never hears from a window being taken apart. `logger` and `owner` must outlive this.
    QmlWindow(Description description, std::function<QQmlEngine&()> engine, QObject& owner,
              Logger& logger);
    // Going away with the controller: the window and its view are deleted at once, silently.
    ~QmlWindow();
    QmlWindow(const QmlWindow&) = delete;
    QmlWindow& operator=(const QmlWindow&) = delete;

    // The window made and not released since. Null when none is made or it cannot be: the
    // reason is logged once per attempt. `contents` is asked only when a window is made.
    QQuickWindow* make(const std::function<Contents(QQmlEngine&)>& contents);
    bool isMade() const { return current_.window != nullptr; }

    // The window until it is gone, also while a release waits for the next turn; null otherwise.
    QQuickWindow* window() const;
    // The window's view, with the same lifetime.
    template <class View>
    View* view() const {
        return static_cast<View*>(viewObject());
    }

    // Lets go of the window, closed first if it is still on the screen, and then of its view. The
    // next `make` makes a new window, even before a release on the next turn has happened.
    void release(Release when);

private:
    struct Made {
        QPointer<QQuickWindow> window;
        QPointer<QObject> view;
    };

    QObject* viewObject() const;
    void logFailure(const QString& reason);
    void disown(const Made& made);

    Description description_;
    std::function<QQmlEngine&()> engine_;
    QObject& owner_;
    Logger& logger_;
    Made current_;
    // Released on the next turn and not yet deleted.
    std::vector<Made> leaving_;
};

} // namespace tarnel
