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

// `shortTime` is the planned end already written in the user's short time format.
std::string endingSoonBody(std::string_view shortTime);
std::string endedTitle(const EndReason& reason);
std::string_view endedBody(const EndReason& reason);
std::string_view agentsFinishedBody(AgentEndAction action);
std::string updateAvailableTitle(std::string_view appName, std::string_view version);

} // namespace tarnel::notificationText
