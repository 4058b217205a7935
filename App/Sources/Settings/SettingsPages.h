// What the settings pages show and which values their controls write, as plain values, so the QML
// pages only lay them out and the rules are tested without a window.
#pragma once

#include "ClosedLid/ClosedLidStatus.h"
#include "General/Shortcut/GlobalShortcutRecorder.h"
#include "General/Updates/Updater.h"
#include "Hooks/HookSettingsFile.h"
#include "Model/SettingsTab.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class Format;

// A value stepper's texts and the value each of its two buttons would write.
template <typename Value>
struct StepperState {
    std::string value;
    std::string spokenValue;
    std::optional<Value> decremented; // absent: the minus button is disabled
    std::optional<Value> incremented; // absent: the plus button is disabled

    bool canDecrement() const { return decremented.has_value(); }
    bool canIncrement() const { return incremented.has_value(); }
};

namespace power_page {
inline constexpr int kThresholdStep = 5;
inline constexpr int kThresholdMinimum = 10;
inline constexpr int kThresholdMaximum = 80;
inline constexpr Seconds kTimeLimitWhenSwitchedOn{3600};
inline constexpr Seconds kTimeLimitStep{900};
inline constexpr Seconds kTimeLimitMinimum{900};
inline constexpr Seconds kTimeLimitMaximum{28800};

// Steps start from the normalized threshold, so a stored value off the grid lands on it.
StepperState<int> threshold(std::int64_t storedThreshold);
StepperState<Seconds> batteryTimeLimit(Seconds limit, const Format& format);
} // namespace power_page

namespace agent_page {
inline constexpr Seconds kGraceStep{60};
inline constexpr Seconds kGraceMaximum{900};
inline constexpr Seconds kSafetyCapStep{3600};
inline constexpr Seconds kSafetyCapMaximum{86400};

StepperState<Seconds> graceDelay(Seconds delay, const Format& format);
// The cap's "none" is a value the buttons can write, hence the nested optional.
StepperState<std::optional<Seconds>> safetyCap(std::optional<Seconds> cap, const Format& format);

enum class ConnectionButton { none, connect, disconnect };
struct AgentRow {
    std::string_view status;
    ConnectionButton button;
};
AgentRow row(std::optional<HookSettingsFile::Connection> connection);
std::string_view buttonTitle(ConnectionButton button);

// The path with the home folder written as a tilde when it lies inside it.
std::string abbreviatedPath(std::string_view path, std::string_view home);
} // namespace agent_page

namespace closed_lid_page {
enum class Action { none, setUp, openSystemSettings, tryAgain };
std::string statusLabel(const ClosedLidStatus& status);
Action action(const ClosedLidStatus& status);
std::string_view actionTitle(Action action);
bool actionIsPrimary(Action action);
bool showsChecklist(const ClosedLidStatus& status);
} // namespace closed_lid_page

namespace about_page {
// Absent when there is nothing to say.
std::optional<std::string> updatesFooter(bool checksAutomatically, bool installsAutomatically,
                                         std::optional<std::string_view> lastCheckedRelative);
// The answer to the user's last check, shown under its button; empty before any.
std::string checkAnswer(const std::optional<UpdateCheckResult>& check, std::string_view appName);
inline bool installSwitchEnabled(bool checksAutomatically) {
    return checksAutomatically;
}
} // namespace about_page

namespace general_page {
// Beside the notice shown while the system holds the login entry until the user confirms it.
inline constexpr std::string_view kApprovalSymbol = "exclamationmark.circle.fill";
} // namespace general_page

namespace settings_window {
// A modifier alone waits for the combination's key, and a combination another application holds
// is refused: the recorder keeps listening in both cases. Everything else ends the recording.
bool keepsRecording(const RecorderOutcome& outcome);
// The modifier keys held with a key, as the toolkit reports them.
struct HeldModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
};
// Qt Quick's key events give the key's X code but not the X modifier state; it is rebuilt from the
// held modifiers on the usual X modifier map (Alt on Mod1, Super on Mod4).
inline constexpr ShortcutModifierMasks kUsualXModifierMasks{1, 2, 4, 8, 64, 16};
std::uint32_t xModifierState(HeldModifiers held,
                             const ShortcutModifierMasks& masks = kUsualXModifierMasks);
// The tab's title as the window shows it.
std::string_view title(SettingsTab tab);
// The symbol shown on the tab, named as the design system names its symbols.
std::string_view systemImage(SettingsTab tab);
// Whether opening on `requested` has to change the remembered tab: an opening on the tab already
// remembered writes nothing, so nothing that follows the tab runs again.
inline bool writesTab(SettingsTab remembered, std::optional<SettingsTab> requested) {
    return requested.has_value() && *requested != remembered;
}
} // namespace settings_window

} // namespace tarnel
