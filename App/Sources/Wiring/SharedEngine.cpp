/*
 * Creates the engine lazily and drops its caches on trim.
 */
#include "Wiring/SharedEngine.h"

#include "DesignSystem/DesignSystemQml.h"

namespace tarnel {

QQmlEngine& SharedEngine::engine() {
    if (engine_ == nullptr) {
        engine_ = std::make_unique<QQmlApplicationEngine>();
        // Runs at every creation, including after release, so each new engine follows the desktop
        // appearance.
        followDesktopAppearance(appearance_, *designSystemOf(*engine_));
    }
    return *engine_;
}

void SharedEngine::trim() {
    if (engine_ != nullptr) {
        engine_->trimComponentCache();
        engine_->collectGarbage();
    }
}

} // namespace tarnel
