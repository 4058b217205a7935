/*
 * Derives what the status item shows from plain input: its active state, spoken label, tooltip,
 * remaining-time tick and menu entries. statusItemState asks remainingTimeTick only when the title
 * is to be shown. The tick's title starts with a space, which the tooltip detail drops.
 */
#include "MenuBar/StatusItemModel.h"

#include "Session/CountdownFormat.h"
#include "Texts/StatusItem.h"

#include <cmath>

namespace tarnel {

namespace {

// After a whole second passes, the rounded-up countdown changes; the title follows this much later
// so that it never shows the old text again.
constexpr Seconds kTickSlack{0.02};

bool showsRemainingTime(const StatusItemInput& input) {
    return input.showsRemainingTime && input.session && input.session->endsAt &&
           input.session->mode() != SessionMode::agent;
}

} // namespace

std::optional<RemainingTimeTick> remainingTimeTick(const ActiveSession& session, Date now) {
    const std::optional<Seconds> remaining = session.remaining(now);
    if (!remaining) {
        return std::nullopt;
    }
    const double seconds = remaining->count();
    // The delay is the fraction of a second left plus the slack. With 12.4 s remaining, the
    // countdown rounds up to 13; after 0.42 s, 11.98 s remain and it reads 12. A whole 12.0 s
    // gives a delay of 0.02 s.
    return RemainingTimeTick{" " + CountdownFormat::remaining(*remaining),
                             Seconds{seconds - std::floor(seconds)} + kTickSlack};
}

StatusItemState statusItemState(const StatusItemInput& input) {
    StatusItemState state;
    state.isActive = input.session.has_value();
    state.accessibilityLabel =
        state.isActive ? input.appName + std::string{texts::kSessionActiveSuffix} : input.appName;
    state.showsRemainingTime = showsRemainingTime(input);
    if (state.showsRemainingTime) {
        state.tick = remainingTimeTick(*input.session, input.now);
    }
    state.tooltipTitle = state.accessibilityLabel;
    if (state.tick) {
        // Drops the leading space added in remainingTimeTick.
        state.tooltipDetail = state.tick->title.substr(1);
    }
    return state;
}

std::vector<StatusMenuItem> statusMenuItems(const std::string& appName, bool opensPanel) {
    std::vector<StatusMenuItem> items;
    // When present, the panel entry comes first and moves Settings and Quit down one index;
    // triggerMenuItem resolves indices through this same list.
    if (opensPanel) {
        items.push_back(StatusMenuItem{std::string{texts::kOpenPrefix} + appName, "",
                                       StatusMenuItem::Action::openPanel});
    }
    items.push_back(StatusMenuItem{std::string{texts::kSettingsMenuItem}, ",",
                                   StatusMenuItem::Action::openSettings});
    items.push_back(StatusMenuItem{std::string{texts::kQuitPrefix} + appName, "q",
                                   StatusMenuItem::Action::quit});
    return items;
}

} // namespace tarnel
