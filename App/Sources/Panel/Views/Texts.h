// Every sentence the panel, the status item and the settings pages show, in one table, so that a
// change of wording (the Linux words for the designed ones among them) is one line here. Symbols
// are the names of the drawn icons; the view that shows one picks its size and colour.
#pragma once

#include "Agents/AgentEndAction.h"
#include "ClosedLid/ClosedLidStatus.h"
#include "Hooks/HookSettingsFile.h"
#include "Session/EndReason.h"
#include "Session/SessionMode.h"
#include "Session/StartRefusal.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel::texts {

// Separators of composed lines: a blank, a middle dot (U+00B7) and a blank; a blank, an em dash
// (U+2014) and a blank.
inline constexpr std::string_view kDotSeparator = " \u00B7 ";
inline constexpr std::string_view kDashSeparator = " \u2014 ";

// Panel header and primary action.
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kStartSession = "Start Session";
inline constexpr std::string_view kConnectAnAgent = "Connect an Agent\u2026";
inline constexpr std::string_view kStop = "Stop";

// Idle content and options.
inline constexpr std::string_view kUnlimitedExplanation = "Stays awake until you stop the session.";
inline constexpr std::string_view kSessionStopped = "Session stopped";
inline constexpr std::string_view kKeepDisplayOn = "Keep Display On";
inline constexpr std::string_view kDismiss = "Dismiss";

// Mode setting and session clock.
inline constexpr std::string_view kDurationLabel = "Duration";
inline constexpr std::string_view kEndsAtLabel = "Ends at";
inline constexpr std::string_view kInPrefix = "in ";
inline constexpr std::string_view kUntilPrefix = "Until ";
inline constexpr std::string_view kSessionActivePrefix = "Session active, ";
inline constexpr std::string_view kLeftSuffix = " left";
inline constexpr std::string_view kAgentSincePrefix = "Agent \u00B7 since ";
inline constexpr std::string_view kUnlimitedSincePrefix = "Unlimited \u00B7 since ";
inline constexpr std::string_view kSessionActiveForPrefix = "Session active for ";

// Guardrail summary parts.
inline constexpr std::string_view kStopsAtPrefix = "Stops at ";
inline constexpr std::string_view kPercentBatterySuffix = "% battery";
inline constexpr std::string_view kMaxOnBatterySuffix = " max on battery";
inline constexpr std::string_view kMaxWithLidClosedSuffix = " max with lid closed";
inline constexpr std::string_view kChargerRequired = "Charger required";

// Active content.
inline constexpr std::string_view kExtend = "+15 min";
inline constexpr std::string_view kExtendLimitHelp = "Sessions are limited to 24 hours.";
inline constexpr std::string_view kRunningHotTitle = "Your computer is running hot";
inline constexpr std::string_view kRunningHotDetail =
    "The session continues. Make sure it has room to breathe.";

// Agent views.
inline constexpr std::string_view kNoAgentConnected = "No agent connected";
inline constexpr std::string_view kNoAgentExplanation =
    "Keeps the computer awake while Claude Code or Codex work, then lets it sleep.";
inline constexpr std::string_view kAgentNotConnected = "Not connected";
inline constexpr std::string_view kAgentNotInstalled = "Not installed on this computer";
inline constexpr std::string_view kAgentHooksModified = "Hooks changed by hand";
inline constexpr std::string_view kWorkingInPrefix = "Working in ";
inline constexpr std::string_view kWorking = "Working";
inline constexpr std::string_view kWaitingForApproval = "Waiting for your approval";
inline constexpr std::string_view kAgentConnected = "Connected";
inline constexpr std::string_view kWhenAgentsAreDone = "When agents are done";
inline constexpr std::string_view kShutDownNeedsComponent =
    "Shutting down needs the closed-lid component. Without it, the computer will go to sleep "
    "instead.";
inline constexpr std::string_view kWaitingForAnAgent =
    "Waiting for an agent. Start a task in Claude Code or Codex.";
inline constexpr std::string_view kStayingAwake = "Staying awake until you stop the session.";
inline constexpr std::string_view kSessionDone = "Done";
inline constexpr std::string_view kSessionWorking = "Working";
inline constexpr std::string_view kSessionNeedsApproval = "Needs your approval";
inline constexpr std::string_view kEverythingIsDone = "Everything is done";
inline constexpr std::string_view kStayAwake = "Stay Awake";
inline constexpr std::string_view kNoShutdown = "No Shutdown";
inline constexpr std::string_view kNoSleep = "No Sleep";
inline constexpr std::string_view kSkipForcedActionHelp =
    "End the session without forcing sleep or shutdown.";
inline constexpr std::string_view kSessionEndsInPrefix = "Session ends in ";
inline constexpr std::string_view kThenCanSleepSuffix = ", then the computer can sleep.";
inline constexpr std::string_view kWillSleepInPrefix = "The computer will sleep in ";
inline constexpr std::string_view kWillShutDownInPrefix = "The computer will shut down in ";
inline constexpr std::string_view kSentenceEnd = ".";
inline constexpr std::string_view kShuttingDownInPrefix = "Shutting down in ";
inline constexpr std::string_view kGoingToSleepInPrefix = "Going to sleep in ";
inline constexpr std::string_view kShutDownBannerDetail =
    "Your agents are done. Unsaved work in other apps will be lost.";
inline constexpr std::string_view kSleepBannerDetail = "Your agents are done.";
inline constexpr std::string_view kCancel = "Cancel";

// Closed-lid card and its checklist.
inline constexpr std::string_view kClosedLid = "Closed Lid";
// The helper serves only the installed application (its file owned by root), never a copy run from
// a build tree; the way there is the README's install command.
inline constexpr std::string_view kRequiresInstalledCopy =
    "Requires the installed copy of the app. Install it with cmake --install (prefix /usr) and "
    "start it from there.";
inline constexpr std::string_view kClosedLidNeedsInstalledCopy =
    "Closed-lid mode needs the installed copy of the app. Install it with cmake --install (prefix "
    "/usr) and start it from there.";
// systemd starts the component on demand; without it no retry can help.
inline constexpr std::string_view kClosedLidNeedsSystemd =
    "Closed-lid mode needs systemd, which isn't running on this computer.";
inline constexpr std::string_view kSetUpExplanation =
    "Installs a small system component once, so the computer stays awake with the lid closed.";
inline constexpr std::string_view kSetUp = "Set Up\u2026";
// On Linux the approval is the administrator password prompt, which asking again brings back.
inline constexpr std::string_view kApprovalExplanation =
    "Confirm with your password to finish setup.";
inline constexpr std::string_view kAskAgain = "Ask Again";
inline constexpr std::string_view kTryAgain = "Try Again";
inline constexpr std::string_view kChecklistComponent = "Component";
inline constexpr std::string_view kChecklistCharger = "Charger";
inline constexpr std::string_view kChecklistTemperature = "Temperature";
inline constexpr std::string_view kChecklistSession = "Session";
inline constexpr std::string_view kSpokenOK = "OK";
inline constexpr std::string_view kSpokenPending = "pending";
inline constexpr std::string_view kSpokenNeedsAttention = "needs attention";
inline constexpr std::string_view kSpokenItemSeparator = ", ";

// Status item.
inline constexpr std::string_view kSessionActiveSuffix = ", session active";
inline constexpr std::string_view kSettingsMenuItem = "Settings\u2026";
inline constexpr std::string_view kQuitPrefix = "Quit ";

// Settings pages: section titles, row titles and buttons.
inline constexpr std::string_view kStartupSection = "Startup";
inline constexpr std::string_view kOpenAtLogin = "Open at login";
inline constexpr std::string_view kKeyboardShortcutSection = "Keyboard Shortcut";
inline constexpr std::string_view kStartOrStopASession = "Start or stop a session";
inline constexpr std::string_view kTypeAShortcut = "Type a shortcut";
inline constexpr std::string_view kRecordShortcut = "Record Shortcut";
inline constexpr std::string_view kClear = "Clear";
inline constexpr std::string_view kDisplaySection = "Display";
inline constexpr std::string_view kTimeLeftInTheTray = "Time left in the tray";
inline constexpr std::string_view kKeepDisplayOnDuringSessions = "Keep display on during sessions";
inline constexpr std::string_view kSoundAlertWhenHot = "Sound alert when the computer runs hot";
inline constexpr std::string_view kChargerSection = "Charger";
inline constexpr std::string_view kRequireTheCharger = "Require the charger";
inline constexpr std::string_view kBatterySection = "Battery";
inline constexpr std::string_view kStopOnLowBattery = "Stop on low battery";
inline constexpr std::string_view kThreshold = "Threshold";
inline constexpr std::string_view kLimitTimeOnBattery = "Limit time on battery";
inline constexpr std::string_view kAtMost = "At most";
inline constexpr std::string_view kComponentSection = "Component";
inline constexpr std::string_view kStatus = "Status";
inline constexpr std::string_view kOnBatterySection = "On Battery";
inline constexpr std::string_view kKeepGoingOnBattery = "Keep going on battery";
inline constexpr std::string_view kSafeguardsSection = "Safeguards";
inline constexpr std::string_view kContinuousLimit = "Continuous limit";
inline constexpr std::string_view kStopsWhenHot = "Stops if the computer runs hot";
inline constexpr std::string_view kDisplayOffWithLidClosed = "Display off with the lid closed";
inline constexpr std::string_view kAgentsSection = "Agents";
inline constexpr std::string_view kTimingSection = "Timing";
inline constexpr std::string_view kDelayBeforeEnding = "Delay before ending";
inline constexpr std::string_view kWaitingCountsAsDone = "Waiting for approval counts as done";
inline constexpr std::string_view kSafetyLimit = "Safety limit";
inline constexpr std::string_view kConnect = "Connect";
inline constexpr std::string_view kOK = "OK";
inline constexpr std::string_view kUpdatesSection = "Updates";
inline constexpr std::string_view kCheckAutomatically = "Check automatically";
inline constexpr std::string_view kInstallAutomatically = "Install automatically";
inline constexpr std::string_view kCheckForUpdates = "Check for Updates\u2026";
inline constexpr std::string_view kAcknowledgementsSection = "Acknowledgements";

// Software updates. The updater reads a feed and opens the download page of a new version; it never
// downloads anything itself.
inline constexpr std::string_view kUpdatesAnnouncedFooter =
    "A new version is announced when a check finds one, and installing it opens its download "
    "page: nothing is downloaded in the background.";
inline constexpr std::string_view kCheckingForUpdates = "Checking for updates\u2026";
inline constexpr std::string_view kUpdateAvailablePrefix = "Version ";
inline constexpr std::string_view kUpdateAvailableSuffix = " is available.";
inline constexpr std::string_view kUpToDateSuffix = " is up to date.";
inline constexpr std::string_view kUpdateCheckFailed =
    "Couldn't check for updates. Check your connection, then try again.";
inline constexpr std::string_view kNoUpdateFeed =
    "This build has no update feed, so it can't look for new versions.";

// Started where no desktop session can be reached: one line on standard error, then the process
// ends. Composed by missingDisplay().
inline constexpr std::string_view kNeedsADesktopSuffix =
    " needs a graphical desktop session (X11 or Wayland), and ";
inline constexpr std::string_view kNoDisplaySet = "neither DISPLAY nor WAYLAND_DISPLAY is set.";
inline constexpr std::string_view kDisplayCannotBeOpenedPrefix = "the display ";
inline constexpr std::string_view kDisplayCannotBeOpenedSuffix = " cannot be opened.";

// The line for the application `appName` when `display` (a display's name) cannot be opened, or
// when none is named.
std::string missingDisplay(std::string_view appName, std::optional<std::string_view> display);

// Texts of the engine's values.
std::string_view title(SessionMode mode);
std::string message(const StartRefusal& refusal);
std::string shortDescription(const EndReason& reason);
std::string notificationTitle(const EndReason& reason);
std::string_view notificationBody(const EndReason& reason);
std::string_view title(AgentEndAction action);
std::string_view explanation(AgentEndAction action);
std::string_view notificationBody(AgentEndAction action);
std::string message(const ClosedLidStatus& status);
// The alert message of a failed connect or disconnect of an agent's hooks.
std::string_view message(HookSettingsFile::Failure failure);

} // namespace tarnel::texts

namespace tarnel::symbols {

inline constexpr std::string_view kCheckmarkCircleFill = "checkmark.circle.fill";
inline constexpr std::string_view kExclamationmarkCircleFill = "exclamationmark.circle.fill";
inline constexpr std::string_view kCircleDashed = "circle.dashed";
inline constexpr std::string_view kBattery25 = "battery.25percent";
inline constexpr std::string_view kClock = "clock";
inline constexpr std::string_view kClockBadgeExclamationmark = "clock.badge.exclamationmark";
inline constexpr std::string_view kPowerplug = "powerplug";
inline constexpr std::string_view kThermometerHigh = "thermometer.high";
inline constexpr std::string_view kInfinity = "infinity";
inline constexpr std::string_view kHourglass = "hourglass";
inline constexpr std::string_view kTerminal = "terminal";
inline constexpr std::string_view kPower = "power";
inline constexpr std::string_view kMoonZzz = "moon.zzz";
inline constexpr std::string_view kDisplay = "display";
inline constexpr std::string_view kLaptopComputer = "laptopcomputer";
inline constexpr std::string_view kGearshape = "gearshape";
inline constexpr std::string_view kXmark = "xmark";
// Every symbol above, so that a check can find any of them without a drawing.
inline constexpr std::array kAll{kCheckmarkCircleFill,
                                 kExclamationmarkCircleFill,
                                 kCircleDashed,
                                 kBattery25,
                                 kClock,
                                 kClockBadgeExclamationmark,
                                 kPowerplug,
                                 kThermometerHigh,
                                 kInfinity,
                                 kHourglass,
                                 kTerminal,
                                 kPower,
                                 kMoonZzz,
                                 kDisplay,
                                 kLaptopComputer,
                                 kGearshape,
                                 kXmark};

std::string_view symbol(const StartRefusal& refusal);
std::string_view symbol(const EndReason& reason);

} // namespace tarnel::symbols
