/*
 * Builds the About page's view value from the model's update settings and the build's version, and
 * passes the page's switches and its check request on to the model's updates. The constructor
 * computes the value once, so `view_` is filled before QML first reads it.
 */
#include "Settings/AboutPageAdapter.h"

#include "General/Updates/AppUpdates.h"
#include "Model/AppModel.h"
#include "Settings/BuildVersion.h"
#include "Settings/SettingsPages.h"
#include "Texts/Settings.h"

#include <optional>
#include <utility>

namespace tarnel {

AboutPageAdapter::AboutPageAdapter(AppModel& model, std::string appName, QObject* parent)
    : ViewAdapter(parent), model_(model), appName_(std::move(appName)) {
    refresh();
}

bool AboutPageAdapter::update() {
    const AppUpdates& updates = model_.updates();
    // Stays empty until a check has happened, so the footer is then made without a date.
    std::optional<std::string> lastChecked;
    if (updates.lastCheck()) {
        lastChecked = texts::relativeDate(*updates.lastCheck(), model_.now());
    }
    // The string_view points into `lastChecked`, which lives to the end of this method, past the
    // call.
    const auto footer = about_page::updatesFooter(
        updates.automaticallyChecks(), updates.automaticallyInstalls(),
        lastChecked ? std::optional<std::string_view>{*lastChecked} : std::nullopt);
    // Rebuilds the whole value and passes it with `view_` to `keep`, returning its result.
    return keep(
        view_,
        AboutPageValue{
            .appName = qtText(appName_),
            .versionLine = qtText(
                texts::versionLine(build_version::shortVersion(), build_version::buildVersion())),
            .checksAutomatically = updates.automaticallyChecks(),
            .installsAutomatically = updates.automaticallyInstalls(),
            .installSwitchEnabled = about_page::installSwitchEnabled(updates.automaticallyChecks()),
            .updatesFooter = footer ? qtText(*footer) : QString{},
            .checkAnswer = qtText(about_page::checkAnswer(updates.userCheck(), appName_))});
}

// These three methods only write to the model's updates; none of them refreshes this adapter's
// view.
void AboutPageAdapter::setChecksAutomatically(bool on) {
    model_.updates().setAutomaticallyChecks(on);
}
void AboutPageAdapter::setInstallsAutomatically(bool on) {
    model_.updates().setAutomaticallyInstalls(on);
}
void AboutPageAdapter::checkForUpdates() {
    model_.updates().checkNow();
}

} // namespace tarnel
