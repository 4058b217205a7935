/*
 * Derives what each settings page shows, and the value each stepper button would write, from plain
 * settings and statuses, with no Qt types. Steppers return a StepperState whose absent next value
 * disables that button; the adapters write the present one. The other helpers map statuses and
 * enums to texts, symbols and actions, each with an empty or default fallback after the switch for
 * a value outside its enum.
 */
#include "Settings/SettingsPages.h"

#include "Energy/EnergyPolicy.h"
#include "Panel/Views/Format.h"
#include "Texts/Common.h"
#include "Texts/Panel.h"
#include "Texts/Settings.h"

#include <algorithm>
#include <variant>

namespace tarnel {

namespace power_page {

StepperState<int> threshold(std::int64_t storedThreshold) {
    // Normalizing first keeps the steps on the 5 % grid, so the plain ±5 below stays inside 10…80.
    // For 10 the minus is disabled and the plus writes 15; for 80 the minus writes 75 and the plus
    // is disabled.
    const int v = EnergyPolicy::normalizedThreshold(storedThreshold);
    StepperState<int> state;
    state.value = std::to_string(v) + " %";
    state.spokenValue = state.value;
    if (v > kThresholdMinimum) {
        state.decremented = v - kThresholdStep;
    }
    if (v < kThresholdMaximum) {
        state.incremented = v + kThresholdStep;
    }
    return state;
}

StepperState<Seconds> batteryTimeLimit(Seconds limit, const Format& format) {
    StepperState<Seconds> state;
    state.value = format.duration(limit);
    state.spokenValue = format.spoken(limit);
    // Clamped so an off-grid limit lands on the bounds: 1000 s steps down to 900 and up to 1900,
    // and 28800 s has no plus.
    if (limit > kTimeLimitMinimum) {
        state.decremented = std::max(limit - kTimeLimitStep, kTimeLimitMinimum);
    }
    if (limit < kTimeLimitMaximum) {
        state.incremented = std::min(limit + kTimeLimitStep, kTimeLimitMaximum);
    }
    return state;
}

} // namespace power_page

namespace agent_page {

StepperState<Seconds> graceDelay(Seconds delay, const Format& format) {
    StepperState<Seconds> state;
    // Zero shows the "none" text, while the spoken value still comes from the format.
    state.value = delay == Seconds{0} ? std::string(texts::kNone) : format.duration(delay);
    state.spokenValue = format.spoken(delay);
    // Steps of one minute, clamped to 0…900 s: 30 s steps down to 0 and up to 90.
    if (delay > Seconds{0}) {
        state.decremented = std::max(delay - kGraceStep, Seconds{0});
    }
    if (delay < kGraceMaximum) {
        state.incremented = std::min(delay + kGraceStep, kGraceMaximum);
    }
    return state;
}

StepperState<std::optional<Seconds>> safetyCap(std::optional<Seconds> cap, const Format& format) {
    StepperState<std::optional<Seconds>> state;
    // With no cap, only the plus is enabled, and it writes one hour.
    if (!cap) {
        state.value = std::string(texts::kNone);
        state.spokenValue = std::string(texts::kNone);
        state.incremented = std::optional<Seconds>(kSafetyCapStep);
        return state;
    }
    state.value = format.duration(*cap);
    state.spokenValue = format.spoken(*cap);
    // At or below one hour the minus still holds a value, an empty cap, so it writes "none"; 7200
    // s steps down to 3600 and 3600 steps down to no cap.
    state.decremented = *cap > kSafetyCapStep ? std::optional<Seconds>(*cap - kSafetyCapStep)
                                              : std::optional<Seconds>();
    if (*cap < kSafetyCapMaximum) {
        // Clamped so the plus never passes 86400 s.
        state.incremented =
            std::optional<Seconds>(std::min(*cap + kSafetyCapStep, kSafetyCapMaximum));
    }
    return state;
}

AgentRow row(std::optional<HookSettingsFile::Connection> connection) {
    using Connection = HookSettingsFile::Connection;
    // An unknown connection reads as not connected and offers to connect.
    switch (connection.value_or(Connection::notConnected)) {
    case Connection::agentNotFound:
        return {texts::kNotInstalled, ConnectionButton::none};
    case Connection::notConnected:
        return {texts::kAgentNotConnected, ConnectionButton::connect};
    case Connection::connected:
        return {texts::kAgentConnected, ConnectionButton::disconnect};
    case Connection::modified:
        return {texts::kChangedByHand, ConnectionButton::disconnect};
    }
    return {texts::kAgentNotConnected, ConnectionButton::connect};
}

std::string_view buttonTitle(ConnectionButton button) {
    switch (button) {
    case ConnectionButton::connect:
        return texts::kConnectEllipsis;
    case ConnectionButton::disconnect:
        return texts::kDisconnect;
    case ConnectionButton::none:
        break;
    }
    return "";
}

std::string abbreviatedPath(std::string_view path, std::string_view home) {
    // Trailing slashes are dropped but a lone "/" is kept, so "/home/ann/" matches like
    // "/home/ann".
    while (home.size() > 1 && home.ends_with('/')) {
        home.remove_suffix(1);
    }
    // An empty or root home abbreviates nothing, as every path would start with it.
    if (home.empty() || home == "/" || !path.starts_with(home)) {
        return std::string(path);
    }
    const std::string_view rest = path.substr(home.size());
    if (!rest.empty() && rest.front() != '/') {
        return std::string(path); // a sibling such as /home/annabel of /home/ann
    }
    // Path "/home/ann/x" under "/home/ann" gives "~/x"; the home itself gives "~".
    return "~" + std::string(rest);
}

} // namespace agent_page

namespace closed_lid_page {

std::string statusLabel(const ClosedLidStatus& status) {
    using Kind = ClosedLidStatus::Kind;
    // Installed and in-use states share one short label; the others fall through to the status's
    // full message.
    switch (status.kind()) {
    case Kind::blocked:
    case Kind::off:
    case Kind::ready:
        return std::string(texts::kInstalled);
    case Kind::verifying:
    case Kind::canCloseLid:
        return std::string(texts::kInUse);
    case Kind::unsupported:
    case Kind::notConfigured:
    case Kind::awaitingApproval:
    case Kind::helperFailed:
        break;
    }
    return texts::message(status);
}

Action action(const ClosedLidStatus& status) {
    // Only the states that need the user offer an action; every other kind has none and an empty
    // title.
    switch (status.kind()) {
    case ClosedLidStatus::Kind::notConfigured:
        return Action::setUp;
    case ClosedLidStatus::Kind::awaitingApproval:
        return Action::openSystemSettings;
    case ClosedLidStatus::Kind::helperFailed:
        return Action::tryAgain;
    default:
        return Action::none;
    }
}

std::string_view actionTitle(Action action) {
    switch (action) {
    case Action::setUp:
        return texts::kSetUp;
    case Action::openSystemSettings:
        // Asking for approval again is titled as a retry of the request, not by the settings it
        // opens.
        return texts::kAskAgain;
    case Action::tryAgain:
        return texts::kTryAgain;
    case Action::none:
        break;
    }
    return "";
}

bool actionIsPrimary(Action action) {
    // Trying again after a helper failure is the one action shown as secondary.
    return action == Action::setUp || action == Action::openSystemSettings;
}

bool showsChecklist(const ClosedLidStatus& status) {
    // Every kind but unsupported shows the checklist.
    return status.kind() != ClosedLidStatus::Kind::unsupported;
}

} // namespace closed_lid_page

namespace about_page {

std::optional<std::string> updatesFooter(bool checksAutomatically, bool installsAutomatically,
                                         std::optional<std::string_view> lastCheckedRelative) {
    std::string footer;
    // The announcement is shown only when both checking and installing are on; otherwise the
    // footer holds just the last-checked text, if any.
    if (checksAutomatically && installsAutomatically) {
        footer = texts::kUpdatesAnnouncedFooter;
    }
    if (lastCheckedRelative) {
        if (!footer.empty()) {
            // A space joins the two parts only when both are present.
            footer += " ";
        }
        footer += texts::lastChecked(*lastCheckedRelative);
    }
    // Both switches off and no check yet leave the footer absent rather than empty.
    if (footer.empty()) {
        return std::nullopt;
    }
    return footer;
}

std::string checkAnswer(const std::optional<UpdateCheckResult>& check, std::string_view appName) {
    // No check yet gives empty text, which the page reads as nothing to show.
    if (!check) {
        return {};
    }
    using Outcome = UpdateCheckResult::Outcome;
    switch (check->outcome) {
    case Outcome::checking:
        return std::string(texts::kCheckingForUpdates);
    case Outcome::updateFound:
        return texts::updateAvailable(check->displayVersion);
    case Outcome::upToDate:
        return texts::upToDate(appName);
    case Outcome::failed:
        return std::string(texts::kUpdateCheckFailed);
    case Outcome::noFeed:
        return std::string(texts::kNoUpdateFeed);
    }
    return {};
}

} // namespace about_page

namespace settings_window {

std::uint32_t xModifierState(HeldModifiers held, const ShortcutModifierMasks& masks) {
    // Each held modifier adds its mask bit; none held gives 0.
    std::uint32_t state = 0;
    state |= held.shift ? masks.shift : 0U;
    state |= held.control ? masks.control : 0U;
    state |= held.alt ? masks.alt : 0U;
    state |= held.super ? masks.super : 0U;
    return state;
}

bool keepsRecording(const RecorderOutcome& outcome) {
    // Any other outcome, such as a set or cleared shortcut, ends the recording.
    return std::holds_alternative<RecorderOutcome::Waiting>(outcome.value) ||
           std::holds_alternative<RecorderOutcome::Refused>(outcome.value);
}

std::string_view title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return texts::kGeneralTab;
    case SettingsTab::power:
        return texts::kBatteryAndPowerTab;
    case SettingsTab::closedLid:
        return texts::kClosedLidTab;
    case SettingsTab::agent:
        return texts::kAgentTab;
    case SettingsTab::about:
        return texts::kAboutTab;
    }
    // A value outside the enum gets an empty title.
    return "";
}

// The names are symbol names from the design system, not file paths.
std::string_view systemImage(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return "gearshape";
    case SettingsTab::power:
        return "battery.75percent";
    case SettingsTab::closedLid:
        return "laptopcomputer";
    case SettingsTab::agent:
        return "terminal";
    case SettingsTab::about:
        return "info.circle";
    }
    // A value outside the enum gets no symbol.
    return "";
}

} // namespace settings_window

} // namespace tarnel
