// The panel's texts: its header and buttons, the idle and active contents, the agent views and the
// closed-lid card.
#pragma once

#include "Texts/Common.h"

#include <string_view>

namespace tarnel::texts {

// Header and primary action.
inline constexpr std::string_view kStartSession = "Start Session";
// Ends in the single ellipsis character U+2026, not three full stops.
inline constexpr std::string_view kConnectAnAgent = "Connect an Agent\u2026";
inline constexpr std::string_view kStop = "Stop";

// Idle content and options.
inline constexpr std::string_view kUnlimitedExplanation = "Stays awake until you stop the session.";
// Used as a title after a session has ended; the panel's idle content can show it together with
// kDismiss.
inline constexpr std::string_view kSessionStopped = "Session stopped";
inline constexpr std::string_view kKeepDisplayOn = "Keep Display On";
inline constexpr std::string_view kDismiss = "Dismiss";

// Mode setting and session clock.
inline constexpr std::string_view kDurationLabel = "Duration";
inline constexpr std::string_view kEndsAtLabel = "Ends at";
// Callers write a time straight after this prefix, so it keeps its own trailing blank: with
// "18:30" it reads "Until 18:30".
inline constexpr std::string_view kUntilPrefix = "Until ";
// Put together as this prefix, a duration, then kLeftSuffix; the prefix ends with a comma and a
// blank, and the suffix starts with a blank.
inline constexpr std::string_view kSessionActivePrefix = "Session active, ";
inline constexpr std::string_view kLeftSuffix = " left";
// These two prefixes hold the middle dot and its blanks themselves instead of composing with
// kDotSeparator, but their spacing matches it.
inline constexpr std::string_view kAgentSincePrefix = "Agent \u00B7 since ";
inline constexpr std::string_view kUnlimitedSincePrefix = "Unlimited \u00B7 since ";
inline constexpr std::string_view kSessionActiveForPrefix = "Session active for ";

// Guardrail summary parts.
inline constexpr std::string_view kStopsAtPrefix = "Stops at ";
// Has no leading blank, so the number goes straight before it: 20 gives "20% battery".
inline constexpr std::string_view kPercentBatterySuffix = "% battery";
// These two suffixes start with a blank, so a duration written before them stays separated from
// the words.
inline constexpr std::string_view kMaxOnBatterySuffix = " max on battery";
inline constexpr std::string_view kMaxWithLidClosedSuffix = " max with lid closed";
inline constexpr std::string_view kChargerRequired = "Charger required";

// Active content.
inline constexpr std::string_view kExtend = "+15 min";
// Help text for kExtend; the wording states the 24-hour cap.
inline constexpr std::string_view kExtendLimitHelp = "Sessions are limited to 24 hours.";

// Agent views.
inline constexpr std::string_view kNoAgentConnected = "No agent connected";
inline constexpr std::string_view kNoAgentExplanation =
    "Keeps the computer awake while Claude Code or Codex work, then lets it sleep.";
inline constexpr std::string_view kAgentNotConnected = "Not connected";
inline constexpr std::string_view kAgentNotInstalled = "Not installed on this computer";
inline constexpr std::string_view kAgentHooksModified = "Hooks changed by hand";
// Takes a folder name after the blank; kWorking is the form without a folder.
inline constexpr std::string_view kWorkingInPrefix = "Working in ";
inline constexpr std::string_view kWorking = "Working";
inline constexpr std::string_view kAgentConnected = "Connected";
inline constexpr std::string_view kShutDownNeedsComponent =
    "Shutting down needs the closed-lid component. Without it, the computer will go to sleep "
    "instead.";
inline constexpr std::string_view kWaitingForAnAgent =
    "Waiting for an agent. Start a task in Claude Code or Codex.";
inline constexpr std::string_view kStayingAwake = "Staying awake until you stop the session.";
// A short status; Common.h's kWaitingForApproval is the longer wording of the same state.
inline constexpr std::string_view kSessionNeedsApproval = "Needs your approval";
inline constexpr std::string_view kEverythingIsDone = "Everything is done";
inline constexpr std::string_view kStayAwake = "Stay Awake";
inline constexpr std::string_view kNoShutdown = "No Shutdown";
inline constexpr std::string_view kNoSleep = "No Sleep";
inline constexpr std::string_view kSkipForcedActionHelp =
    "End the session without forcing sleep or shutdown.";
// kSessionEndsInPrefix, a remaining time and kThenCanSleepSuffix make one sentence; the suffix
// brings the comma and the full stop.
inline constexpr std::string_view kSessionEndsInPrefix = "Session ends in ";
inline constexpr std::string_view kThenCanSleepSuffix = ", then the computer can sleep.";
// The "will" forms state what is planned and the "-ing in" forms a countdown; each takes a time
// after its trailing blank.
inline constexpr std::string_view kWillSleepInPrefix = "The computer will sleep in ";
inline constexpr std::string_view kWillShutDownInPrefix = "The computer will shut down in ";
inline constexpr std::string_view kShuttingDownInPrefix = "Shutting down in ";
inline constexpr std::string_view kGoingToSleepInPrefix = "Going to sleep in ";
// Goes with the shutdown countdown; kSleepBannerDetail is the sleep form and leaves out the
// lost-work warning.
inline constexpr std::string_view kShutDownBannerDetail =
    "Your agents are done. Unsaved work in other apps will be lost.";
inline constexpr std::string_view kSleepBannerDetail = "Your agents are done.";

// Closed-lid card and its checklist.
// The helper serves only the installed application (its file owned by root), never a copy run from
// a build tree; the way there is the README's install command.
inline constexpr std::string_view kRequiresInstalledCopy =
    "Requires the installed copy of the app. Install it with cmake --install (prefix /usr) and "
    "start it from there.";
// Gives the same install instruction as kRequiresInstalledCopy but names closed-lid mode, so the
// sentence can be understood on its own.
inline constexpr std::string_view kClosedLidNeedsInstalledCopy =
    "Closed-lid mode needs the installed copy of the app. Install it with cmake --install (prefix "
    "/usr) and start it from there.";
// systemd starts the component on demand; without it no retry can help.
inline constexpr std::string_view kClosedLidNeedsSystemd =
    "Closed-lid mode needs systemd, which isn't running on this computer.";
inline constexpr std::string_view kSetUpExplanation =
    "Installs a small system component once, so the computer stays awake with the lid closed.";
inline constexpr std::string_view kApprovalExplanation =
    "Confirm with your password to finish setup.";
// Retry button of the closed-lid card; Common.h's kAskAgain is the form for bringing the password
// prompt back.
inline constexpr std::string_view kTryAgain = "Try Again";
inline constexpr std::string_view kChecklistTemperature = "Temperature";
inline constexpr std::string_view kChecklistSession = "Session";
// Reuses Common.h's kOK, so the spoken word and the shown word are the same.
inline constexpr std::string_view kSpokenOK = kOK;
inline constexpr std::string_view kSpokenPending = "pending";
inline constexpr std::string_view kSpokenNeedsAttention = "needs attention";
// Joins the spoken checklist parts with a comma and a blank.
inline constexpr std::string_view kSpokenItemSeparator = ", ";

// What assistive technologies read for the mode picker, which shows no title of its own.
inline constexpr std::string_view kModePicker = "Mode";

} // namespace tarnel::texts
