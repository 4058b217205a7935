// Every text the application shows, in one table grouped by window, with the functions that compose
// sentences of them: a change of wording (the Linux words for the designed ones among them) is one
// line here, and a text two windows show alike is written once. Log lines stay where they are
// written. Symbols are the names of the drawn icons; the view that shows one picks its size and
// colour.
#pragma once

#include "Agents/AgentEndAction.h"
#include "ClosedLid/ClosedLidStatus.h"
#include "Hooks/HookSettingsFile.h"
#include "Session/EndReason.h"
#include "Session/SessionMode.h"
#include "Session/StartRefusal.h"
#include "Time/Date.h"

#include <array>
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

// Panel header and primary action.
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

// Active content, and the heat warning's notification.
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
inline constexpr std::string_view kShuttingDownInPrefix = "Shutting down in ";
inline constexpr std::string_view kGoingToSleepInPrefix = "Going to sleep in ";
inline constexpr std::string_view kShutDownBannerDetail =
    "Your agents are done. Unsaved work in other apps will be lost.";
inline constexpr std::string_view kSleepBannerDetail = "Your agents are done.";

// Closed-lid card and its checklist.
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
inline constexpr std::string_view kApprovalExplanation =
    "Confirm with your password to finish setup.";
inline constexpr std::string_view kTryAgain = "Try Again";
inline constexpr std::string_view kChecklistComponent = "Component";
inline constexpr std::string_view kChecklistCharger = "Charger";
inline constexpr std::string_view kChecklistTemperature = "Temperature";
inline constexpr std::string_view kChecklistSession = "Session";
inline constexpr std::string_view kSpokenOK = kOK;
inline constexpr std::string_view kSpokenPending = "pending";
inline constexpr std::string_view kSpokenNeedsAttention = "needs attention";
inline constexpr std::string_view kSpokenItemSeparator = ", ";

// Status item.
inline constexpr std::string_view kSessionActiveSuffix = ", session active";
inline constexpr std::string_view kSettingsMenuItem = "Settings\u2026";
inline constexpr std::string_view kQuitPrefix = "Quit ";
inline constexpr std::string_view kOpenPrefix = "Open ";

// Settings window: the tabs.
inline constexpr std::string_view kGeneralTab = "General";
inline constexpr std::string_view kBatteryAndPowerTab = "Battery & Power";
inline constexpr std::string_view kClosedLidTab = kClosedLid;
inline constexpr std::string_view kAgentTab = kAgent;
inline constexpr std::string_view kAboutTab = "About";

// Settings window: section titles, row titles and buttons.
inline constexpr std::string_view kStartupSection = "Startup";
inline constexpr std::string_view kKeyboardShortcutSection = "Keyboard Shortcut";
inline constexpr std::string_view kStartOrStopASession = "Start or stop a session";
inline constexpr std::string_view kTypeAShortcut = "Type a shortcut";
inline constexpr std::string_view kRecordShortcut = "Record Shortcut";
inline constexpr std::string_view kClear = "Clear";
inline constexpr std::string_view kDisplaySection = "Display";
inline constexpr std::string_view kTimeLeftInTheTray = "Time left in the tray";
inline constexpr std::string_view kKeepDisplayOnDuringSessions = "Keep display on during sessions";
inline constexpr std::string_view kSoundAlertWhenHot = "Sound alert when the computer runs hot";
inline constexpr std::string_view kChargerSection = kChecklistCharger;
inline constexpr std::string_view kRequireTheCharger = "Require the charger";
inline constexpr std::string_view kBatterySection = "Battery";
inline constexpr std::string_view kStopOnLowBattery = "Stop on low battery";
inline constexpr std::string_view kThreshold = "Threshold";
inline constexpr std::string_view kLimitTimeOnBattery = "Limit time on battery";
inline constexpr std::string_view kAtMost = "At most";
inline constexpr std::string_view kComponentSection = kChecklistComponent;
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
inline constexpr std::string_view kUpdatesSection = "Updates";
inline constexpr std::string_view kCheckAutomatically = "Check automatically";
inline constexpr std::string_view kInstallAutomatically = "Install automatically";
inline constexpr std::string_view kCheckForUpdates = "Check for Updates\u2026";
inline constexpr std::string_view kAcknowledgementsSection = "Acknowledgements";

// Settings window: the General page.
inline constexpr std::string_view kShortcutFooter =
    "Starts a session with your last settings, or stops the current one, from any app.";
// Shown only while the system holds the login entry until the user confirms it; approving is the
// password prompt here, which asking again brings back.
inline constexpr std::string_view kLoginApprovalNotice = "Confirm with your password to finish.";

// Settings window: the Battery & Power page.
inline constexpr std::string_view kChargerFooter =
    "Unplugging the charger ends the session. Plugging it back in doesn't restart it.";
inline constexpr std::string_view kBatteryFooter =
    "Protects your battery when the computer isn't plugged in. The session ends and the computer "
    "can sleep.";

// Settings window: the Closed Lid page.
inline constexpr std::string_view kInstalled = "Installed";
inline constexpr std::string_view kInUse = "In use";
inline constexpr std::string_view kOnBatteryFooter =
    "Allows closed-lid mode without the charger. The low-battery threshold still applies. A "
    "closed laptop in a bag gets warmer.";
inline constexpr std::string_view kAlways = "Always";

// Settings window: the Agent page.
inline constexpr std::string_view kNone = "None";
inline constexpr std::string_view kNotInstalled = "Not installed";
inline constexpr std::string_view kChangedByHand = "Changed by hand";
inline constexpr std::string_view kConnectEllipsis = "Connect\u2026";
inline constexpr std::string_view kDisconnect = "Disconnect";
inline constexpr std::string_view kCodexApprovalLine =
    "Next time you open Codex, approve the new hook with /hooks.";
inline constexpr std::string_view kTimingFooter =
    "If an agent starts working again during the delay, the session goes on. The safety limit "
    "ends the session even if an agent never reports back.";
inline constexpr std::string_view kFailureAlertTitle = "Couldn't change the agent's settings";

// Settings window: the About page and software updates. The updater reads a feed and opens the
// download page of a new version; it never downloads anything itself.
inline constexpr std::string_view kUpdatesAnnouncedFooter =
    "A new version is announced when a check finds one, and installing it opens its download "
    "page: nothing is downloaded in the background.";
inline constexpr std::string_view kCheckingForUpdates = "Checking for updates\u2026";
inline constexpr std::string_view kUpdateCheckFailed =
    "Couldn't check for updates. Check your connection, then try again.";
inline constexpr std::string_view kNoUpdateFeed =
    "This build has no update feed, so it can't look for new versions.";

// First-run window.
inline constexpr std::string_view kOpensAtLogin = "Opens at login";
inline constexpr std::string_view kContinue = "Continue";
inline constexpr std::string_view kNotNow = "Not Now";
inline constexpr std::string_view kOpenAtLoginButton = "Open at Login";
inline constexpr std::string_view kClosedLidStepTitle = "Closed-lid mode (optional)";
inline constexpr std::string_view kNoBuiltInDisplayMessage =
    "This computer has no built-in display, so closed-lid mode doesn't apply.";
inline constexpr std::string_view kLater = "Later";
inline constexpr std::string_view kWaitingForPassword = "Waiting for your administrator password.";
inline constexpr std::string_view kComponentInstalled = "Component installed";

// Notifications.
inline constexpr std::string_view kEndingSoonTitle = "5 minutes left";
inline constexpr std::string_view kUpdateAvailableBody = "Click to see what's new and install it.";

// Why the application holds off the system's sleep, as the desktop lists its inhibitors.
inline constexpr std::string_view kEndingSessionBeforeSleep = "Ending the session before sleep";

// What assistive technologies read for the controls that show no text of their own.
inline constexpr std::string_view kDecrease = "Decrease";
inline constexpr std::string_view kIncrease = "Increase";
inline constexpr std::string_view kModePicker = "Mode";

// Names of the keys of a global shortcut that type nothing visible, and of its modifiers.
inline constexpr std::string_view kControlKey = "Ctrl";
inline constexpr std::string_view kAltKey = "Alt";
inline constexpr std::string_view kShiftKey = "Shift";
inline constexpr std::string_view kSuperKey = "Super";
inline constexpr std::string_view kFunctionKey = "Fn";
inline constexpr std::string_view kSpaceKey = "Space";
inline constexpr std::string_view kReturnKey = "Return";
inline constexpr std::string_view kEnterKey = "Enter";
inline constexpr std::string_view kTabKey = "Tab";
inline constexpr std::string_view kEscapeKey = "Esc";
inline constexpr std::string_view kBackspaceKey = "Backspace";
inline constexpr std::string_view kDeleteKey = "Delete";
inline constexpr std::string_view kInsertKey = "Insert";
inline constexpr std::string_view kHomeKey = "Home";
inline constexpr std::string_view kEndKey = "End";
inline constexpr std::string_view kPageUpKey = "Page Up";
inline constexpr std::string_view kPageDownKey = "Page Down";
inline constexpr std::string_view kLeftKey = "Left";
inline constexpr std::string_view kRightKey = "Right";
inline constexpr std::string_view kUpKey = "Up";
inline constexpr std::string_view kDownKey = "Down";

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
// The same for a hook command that could not be put in `folder`, named to the user.
std::string relayToolNotInstalledIn(std::string_view folder);

// Sentences of the settings window.
std::string agentsFooter(std::string_view appName);
std::string connectSheetTitle(std::string_view agentName);
std::string connectSheetExplanation(std::string_view abbreviatedPath);
std::string componentFooter(std::string_view appName);
// A missing value shows as an en dash.
std::string versionLine(std::optional<std::string_view> shortVersion,
                        std::optional<std::string_view> buildVersion);
std::string lastChecked(std::string_view relativeDate);
std::string updateAvailable(std::string_view version);
std::string upToDate(std::string_view appName);
// "now", "5 minutes ago", "yesterday", "in 2 hours": how long ago `date` was, as the About page
// says when updates were last checked.
std::string relativeDate(Date date, Date now);

// Sentences of the first-run window.
std::string welcomeTitle(std::string_view appName);
// "Step 1 of 2", counted from 1.
std::string stepOf(int number, int count);
std::string launchAtLoginMessage(std::string_view appName);
std::string closedLidSetUpMessage(std::string_view appName);

// Sentences of the notifications. `shortTime` is the planned end already written in the user's
// short time format.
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

// The one line on standard error when the application `appName` is started where no desktop
// session can be reached: `display` (a display's name) cannot be opened, or none is named.
std::string missingDisplay(std::string_view appName, std::optional<std::string_view> display);

// The reason of the application's power assertions, as the desktop lists its inhibitors.
std::string keepingAwakeReason(std::string_view appName);

// A key without a name or a character in the keyboard layout, by its code.
std::string unnamedKey(int keyCode);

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
