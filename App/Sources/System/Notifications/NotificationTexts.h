// The words of the session notifications: titles, bodies and button labels, as a Linux desktop
// user reads them. One table, so that each text is written once and pinned by its tests.
#pragma once

#include "Agents/AgentEndAction.h"
#include "Session/EndReason.h"

#include <string>
#include <string_view>

namespace tarnel::notificationText {

inline constexpr std::string_view kEndingSoonTitle = "5 minutes left";
inline constexpr std::string_view kHeatWarningTitle = "Your computer is running hot";
inline constexpr std::string_view kHeatWarningBody =
    "The session continues. Make sure it has room to breathe.";
inline constexpr std::string_view kUpdateAvailableBody = "Click to see what's new and install it.";
inline constexpr std::string_view kExtendActionTitle = "+15 min";
inline constexpr std::string_view kCancelActionTitle = "Cancel";

// Said once when the application is started from the desktop's launcher where no tray can show its
// icon, and opens its panel instead.
inline constexpr std::string_view kNoTrayTitleSuffix = " has no icon in this desktop";
inline constexpr std::string_view kNoTrayBodyPrefix =
    "This desktop shows no tray. To open the panel again, start ";
inline constexpr std::string_view kNoTrayBodySuffix = " again.";

// `shortTime` is the planned end already written in the user's short time format.
std::string endingSoonBody(std::string_view shortTime);
std::string endedTitle(const EndReason& reason);
std::string_view endedBody(const EndReason& reason);
std::string_view agentsFinishedBody(AgentEndAction action);
std::string updateAvailableTitle(std::string_view appName, std::string_view version);
std::string noTrayTitle(std::string_view appName);
std::string noTrayBody(std::string_view appName);

} // namespace tarnel::notificationText
