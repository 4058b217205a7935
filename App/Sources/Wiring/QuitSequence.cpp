#include "Wiring/QuitSequence.h"

#include "Logging/LogCategories.h"

#include <QGuiApplication>
#include <string_view>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::app;

} // namespace

void QuitSequence::run() {
    if (hasRun_) {
        return;
    }
    hasRun_ = true;
    logger_.log(LogLevel::info, kLogCategory, "Fermeture");
    // The sleep setting first: a session stopped before it would have the controller restore on
    // its own, without the bounded wait.
    closedLid_.restoreBeforeQuit(kRestoreTimeout);
    if (model_.isActive()) {
        model_.coordinator().stop(EndReason::appTerminated());
    }
    keepingAwake_.releaseAll();
    QGuiApplication::quit();
}

} // namespace tarnel
