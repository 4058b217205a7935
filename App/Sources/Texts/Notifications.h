// The notifications' texts: a session about to end or ended, the agents done, an update found, and
// a desktop without a tray.
#pragma once

#include "Texts/Common.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnel::texts {

inline constexpr std::string_view kEndingSoonTitle = "5 minutes left";
inline constexpr std::string_view kUpdateAvailableBody = "Click to see what's new and install it.";

std::string notificationTitle(const EndReason& reason);
std::string_view notificationBody(const EndReason& reason);
std::string_view notificationBody(AgentEndAction action);
// `shortTime` is the planned end already written in the user's short time format.
std::string endingSoonBody(std::string_view shortTime);
std::string updateAvailableTitle(std::string_view appName, std::string_view version);
// The agents-finished notification's title: the agent that finished last, in its folder when
// known, or all of them when none is known.
std::string agentsFinishedTitle(std::optional<std::string_view> agentName,
                                std::optional<std::string_view> folderName);

// Said once when the application is started from the desktop's launcher where no tray can show
// its icon, and opens its panel instead.
std::string noTrayTitle(std::string_view appName);
std::string noTrayBody(std::string_view appName);

} // namespace tarnel::texts
