// The log's categories, each line's CATEGORY field in the journal: one per area, each named once
// here and nowhere else. The README's table lists them, and a check holds the two together.
#pragma once

#include <string_view>

namespace tarnel::log_category {

// Starting and quitting, missing buses and services.
inline constexpr std::string_view app = "app";
// Keeping the computer and the display awake, turning the display off.
inline constexpr std::string_view assertions = "assertions";
// The closed-lid helper's set-up, status and calls.
inline constexpr std::string_view closedLid = "closed-lid";
// The agents' socket, the relay tool's copy, the countdowns that run on while the computer sleeps.
inline constexpr std::string_view agents = "agents";
// The session's end timer.
inline constexpr std::string_view session = "session";
// The system going to sleep.
inline constexpr std::string_view monitors = "monitors";
// The preferences file.
inline constexpr std::string_view preferences = "preferences";
// The global shortcut.
inline constexpr std::string_view globalShortcut = "global-shortcut";
// The heat alarm's sound.
inline constexpr std::string_view sound = "sound";
// Update checks.
inline constexpr std::string_view updates = "updates";
// The tray's status item.
inline constexpr std::string_view statusItem = "status-item";
// A window that could not be made.
inline constexpr std::string_view panel = "panel";
inline constexpr std::string_view settings = "settings";
inline constexpr std::string_view onboarding = "onboarding";
// The closed-lid helper daemon, in the system journal.
inline constexpr std::string_view helper = "helper";

} // namespace tarnel::log_category
