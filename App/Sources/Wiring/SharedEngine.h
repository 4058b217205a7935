// The one QML engine every window draws with, made when the first window opens.
#pragma once

#include "System/Monitors/DesktopAppearance.h"

#include <QDBusConnection>
#include <QQmlApplicationEngine>
#include <functional>
#include <memory>

namespace tarnel {

// Draws in the desktop's scheme and motion setting, which it follows.
class SharedEngine {
public:
    explicit SharedEngine(const QDBusConnection& sessionBus) : appearance_(sessionBus) {}
    SharedEngine(const SharedEngine&) = delete;
    SharedEngine& operator=(const SharedEngine&) = delete;

    // Made on first use, and again after a release.
    QQmlEngine& engine();
    // Lets go of what the engine compiled and holds for windows no longer made, and keeps the
    // engine: made again, with its types loaded again, it cost the panel's next opening more than
    // twice what it keeps.
    void trim();
    // `engine()` for the windows' controllers, which ask for it when they first show; this must
    // outlive them.
    std::function<QQmlEngine&()> provider() {
        return [this]() -> QQmlEngine& {
            return engine();
        };
    }
    // Lets go of the engine and what it compiled and cached; no window may still use it.
    void release() { engine_.reset(); }

    DesktopAppearance& appearance() { return appearance_; }

private:
    DesktopAppearance appearance_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

} // namespace tarnel
