// The texts several windows show alike, and the texts of the engine's values (a mode, a refusal, an
// ending, a closed-lid status): each written once, in this folder's table of every text the
// application shows. A window's own texts are in the file named for it; log lines stay where they
// are written.
#pragma once

#include "Agents/AgentEndAction.h"
#include "ClosedLid/ClosedLidStatus.h"
#include "Hooks/HookSettingsFile.h"
#include "Session/EndReason.h"
#include "Session/SessionMode.h"
#include "Session/StartRefusal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnel::texts {

// Separators of composed lines: a blank, a middle dot (U+00B7) and a blank; a blank, an em dash
// (U+2014) and a blank.
inline constexpr std::string_view kDotSeparator = " \u00B7 ";
inline constexpr std::string_view kDashSeparator = " \u2014 ";

// Words several windows share.
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kAgent = "Agent";
inline constexpr std::string_view kCancel = "Cancel";
inline constexpr std::string_view kDone = "Done";
inline constexpr std::string_view kOK = "OK";
inline constexpr std::string_view kClosedLid = "Closed Lid";
inline constexpr std::string_view kOpenAtLogin = "Open at login";
inline constexpr std::string_view kSetUp = "Set Up\u2026";
// On Linux the approval is the administrator password prompt, which asking again brings back.
inline constexpr std::string_view kAskAgain = "Ask Again";
inline constexpr std::string_view kInPrefix = "in ";
inline constexpr std::string_view kSentenceEnd = ".";
inline constexpr std::string_view kWaitingForApproval = "Waiting for your approval";
inline constexpr std::string_view kWhenAgentsAreDone = "When agents are done";
inline constexpr std::string_view kChecklistComponent = "Component";
inline constexpr std::string_view kChecklistCharger = "Charger";

// The heat warning, in the panel and as a notification.
inline constexpr std::string_view kRunningHotTitle = "Your computer is running hot";
inline constexpr std::string_view kRunningHotDetail =
    "The session continues. Make sure it has room to breathe.";

// What assistive technologies read for the steppers, which show no text of their own.
inline constexpr std::string_view kDecrease = "Decrease";
inline constexpr std::string_view kIncrease = "Increase";

// Texts of the engine's values.
std::string_view title(SessionMode mode);
std::string message(const StartRefusal& refusal);
std::string shortDescription(const EndReason& reason);
std::string_view title(AgentEndAction action);
std::string_view explanation(AgentEndAction action);
std::string message(const ClosedLidStatus& status);
// The alert message of a failed connect or disconnect of an agent's hooks.
std::string_view message(HookSettingsFile::Failure failure);
// The same for a hook command that could not be put in `folder`, named to the user.
std::string relayToolNotInstalledIn(std::string_view folder);

// `before`, the level as plain decimal text (0 when unknown), `after`: a level never goes through
// a printf conversion, so a percent sign after it is only ever a literal.
std::string withLevel(std::string_view before, const std::optional<int>& level,
                      std::string_view after);

} // namespace tarnel::texts
