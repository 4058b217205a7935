// The settings window's texts, page by page.
#pragma once

#include "Texts/Common.h"
#include "Time/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnel::texts {

// The tabs.
inline constexpr std::string_view kGeneralTab = "General";
inline constexpr std::string_view kBatteryAndPowerTab = "Battery & Power";
// These two tabs reuse Common.h's kClosedLid and kAgent, so each area has the same name wherever
// it appears.
inline constexpr std::string_view kClosedLidTab = kClosedLid;
inline constexpr std::string_view kAgentTab = kAgent;
inline constexpr std::string_view kAboutTab = "About";

// Section titles, row titles and buttons.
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
// This section title and kComponentSection reuse the checklist words from Common.h, so the
// settings page and the panel's checklist name these things alike.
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
// connectSheetTitle builds on it: "Connect", a blank, then the agent's name. kConnectEllipsis is
// the button form, ending in U+2026.
inline constexpr std::string_view kConnect = "Connect";
inline constexpr std::string_view kUpdatesSection = "Updates";
inline constexpr std::string_view kCheckAutomatically = "Check automatically";
inline constexpr std::string_view kInstallAutomatically = "Install automatically";
inline constexpr std::string_view kCheckForUpdates = "Check for Updates\u2026";
inline constexpr std::string_view kAcknowledgementsSection = "Acknowledgements";

// The General page.
inline constexpr std::string_view kShortcutFooter =
    "Starts a session with your last settings, or stops the current one, from any app.";
// Shown only while the system holds the login entry until the user confirms it; approving is the
// password prompt here, which asking again brings back.
inline constexpr std::string_view kLoginApprovalNotice = "Confirm with your password to finish.";

// The Battery & Power page.
inline constexpr std::string_view kChargerFooter =
    "Unplugging the charger ends the session. Plugging it back in doesn't restart it.";
inline constexpr std::string_view kBatteryFooter =
    "Protects your battery when the computer isn't plugged in. The session ends and the computer "
    "can sleep.";

// The Closed Lid page.
inline constexpr std::string_view kInstalled = "Installed";
inline constexpr std::string_view kInUse = "In use";
inline constexpr std::string_view kOnBatteryFooter =
    "Allows closed-lid mode without the charger. The low-battery threshold still applies. A "
    "closed laptop in a bag gets warmer.";
inline constexpr std::string_view kAlways = "Always";

// The Agent page.
inline constexpr std::string_view kNone = "None";
inline constexpr std::string_view kNotInstalled = "Not installed";
inline constexpr std::string_view kChangedByHand = "Changed by hand";
inline constexpr std::string_view kConnectEllipsis = "Connect\u2026";
inline constexpr std::string_view kDisconnect = "Disconnect";
// Applies only to Codex, matching the /hooks sentence at the end of agentsFooter.
inline constexpr std::string_view kCodexApprovalLine =
    "Next time you open Codex, approve the new hook with /hooks.";
// Footer of the Timing section, covering kDelayBeforeEnding and kSafetyLimit.
inline constexpr std::string_view kTimingFooter =
    "If an agent starts working again during the delay, the session goes on. The safety limit "
    "ends the session even if an agent never reports back.";
// Title of the alert whose message comes from Common.h's message(HookSettingsFile::Failure) or
// relayToolNotInstalledIn.
inline constexpr std::string_view kFailureAlertTitle = "Couldn't change the agent's settings";

// The About page and software updates. The updater reads a feed and opens the download page
// of a new version; it never downloads anything itself.
inline constexpr std::string_view kUpdatesAnnouncedFooter =
    "A new version is announced when a check finds one, and installing it opens its download "
    "page: nothing is downloaded in the background.";
inline constexpr std::string_view kCheckingForUpdates = "Checking for updates\u2026";
// Suggests trying again; kNoUpdateFeed does not, because without a feed no check can succeed.
inline constexpr std::string_view kUpdateCheckFailed =
    "Couldn't check for updates. Check your connection, then try again.";
inline constexpr std::string_view kNoUpdateFeed =
    "This build has no update feed, so it can't look for new versions.";

// Each of these four returns a new string built in Settings.cpp; the string_view arguments are
// copied in, so they only have to live through the call.
std::string agentsFooter(std::string_view appName);
std::string connectSheetTitle(std::string_view agentName);
// The path is inserted unchanged, so any shortening must be done before the call.
std::string connectSheetExplanation(std::string_view abbreviatedPath);
// Splits its sentence around appName: the name comes between "if" and "stops".
std::string componentFooter(std::string_view appName);
// A missing value shows as an en dash.
std::string versionLine(std::optional<std::string_view> shortVersion,
                        std::optional<std::string_view> buildVersion);
// Takes the phrase relativeDate returns: "3 hours ago" gives "Last checked 3 hours ago." and
// "yesterday" gives "Last checked yesterday.".
std::string lastChecked(std::string_view relativeDate);
// Shares kVersionPrefix with versionLine: "2.1" gives "Version 2.1 is available.".
std::string updateAvailable(std::string_view version);
std::string upToDate(std::string_view appName);
// "now", "5 minutes ago", "yesterday", "in 2 hours": how long ago `date` was, as the About page
// says when updates were last checked.
std::string relativeDate(Date date, Date now);

} // namespace tarnel::texts
