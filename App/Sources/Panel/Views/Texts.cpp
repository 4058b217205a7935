/*
 * Defines the composed texts and symbol names declared in Texts.h. Switches map each engine value
 * (mode, start refusal, end reason, agent end action, closed-lid status and blocker, hook failure)
 * to its words. Other functions splice app names, versions, times and counts into fixed sentences.
 * Private fragments such as kSessionEnded, kBatteryAtPrefix and kComputerTooHot keep wording that
 * several texts share in one place. A switch covering every enumerator is followed by an empty
 * return, reached only by a value outside them.
 */
#include "Panel/Views/Texts.h"

#include <cmath>

namespace tarnel::texts {

namespace {

// The general end sentence, also the one for letting the machine sleep when the agents are done.
constexpr std::string_view kCanSleepAgain = "Your computer can go to sleep again.";
// Both the bare end title and the start of every specific one in notificationTitle.
constexpr std::string_view kSessionEnded = "Session ended";
constexpr std::string_view kBatteryAtPrefix = "Battery at ";
constexpr std::string_view kComputerTooHot = "Computer too hot";
constexpr std::string_view kVersionPrefix = "Version ";

// An integer payload goes in as plain decimal text, never through a printf conversion, so the
// percent sign after it is only ever a literal.
std::string withLevel(std::string_view before, const std::optional<int>& level,
                      std::string_view after) {
    std::string text{before};
    // An absent level is written as 0. For example, "Battery at " with level 12 and "%, too low to
    // start." gives "Battery at 12%, too low to start."
    text += std::to_string(level.value_or(0));
    text += after;
    return text;
}

// For example, "time is up" becomes "Session ended — time is up", joined by the dash separator
// with its blanks.
std::string sessionEndedWith(std::string_view what) {
    std::string text{kSessionEnded};
    text += kDashSeparator;
    text += what;
    return text;
}

} // namespace

std::string_view title(SessionMode mode) {
    switch (mode) {
    case SessionMode::timer:
        return "Timer";
    case SessionMode::until:
        return "Until";
    case SessionMode::unlimited:
        return "Unlimited";
    case SessionMode::agent:
        // Agent mode reuses the shared kAgent word, which is also the Agent tab's title.
        return kAgent;
    }
    return {};
}

std::string message(const StartRefusal& refusal) {
    switch (refusal.kind()) {
    case StartRefusal::Kind::batteryTooLow:
        // Reads the refusal's level, so a battery refusal at 7 gives "Battery at 7%, too low to
        // start."
        return withLevel(kBatteryAtPrefix, refusal.level(), "%, too low to start.");
    case StartRefusal::Kind::alreadyActive:
        return "A session is already running.";
    case StartRefusal::Kind::chargerRequired:
        return "Plug in the charger to start.";
    case StartRefusal::Kind::tooHot:
        return "Computer is too hot for closed-lid mode.";
    }
    return {};
}

std::string shortDescription(const EndReason& reason) {
    using Kind = EndReason::Kind;
    // Short, capitalised phrases of each end reason. The battery case reuses kBatteryAtPrefix, so
    // lowBattery at 20 gives "Battery at 20%".
    switch (reason.kind()) {
    case Kind::lowBattery:
        return withLevel(kBatteryAtPrefix, reason.level(), "%");
    case Kind::stoppedByUser:
        return "Stopped";
    case Kind::timeElapsed:
        return "Time is up";
    case Kind::systemSleep:
        return "Computer went to sleep";
    case Kind::appTerminated:
        return "App quit";
    case Kind::chargerDisconnected:
        return "Charger unplugged";
    case Kind::batteryTimeLimit:
        return "Battery time limit reached";
    case Kind::closedLidTimeLimit:
        return "4-hour closed-lid limit reached";
    case Kind::overheating:
        return std::string{kComputerTooHot};
    case Kind::agentsFinished:
        return "Agents finished";
    case Kind::safetyCapReached:
        return "Safety limit reached";
    }
    return {};
}

std::string notificationTitle(const EndReason& reason) {
    using Kind = EndReason::Kind;
    // Stops by the user, by system sleep or by quitting get the bare "Session ended". Every other
    // reason adds its cause in lower case: lowBattery at 8 gives "Session ended — battery at 8%".
    // The closed-lid limit here says "4-hour limit reached", shorter than in shortDescription.
    switch (reason.kind()) {
    case Kind::lowBattery:
        return sessionEndedWith(withLevel("battery at ", reason.level(), "%"));
    case Kind::stoppedByUser:
    case Kind::systemSleep:
    case Kind::appTerminated:
        return std::string{kSessionEnded};
    case Kind::timeElapsed:
        return sessionEndedWith("time is up");
    case Kind::chargerDisconnected:
        return sessionEndedWith("charger unplugged");
    case Kind::batteryTimeLimit:
        return sessionEndedWith("battery time limit reached");
    case Kind::closedLidTimeLimit:
        return sessionEndedWith("4-hour limit reached");
    case Kind::overheating:
        return sessionEndedWith("computer too hot");
    case Kind::agentsFinished:
        return sessionEndedWith("agents finished");
    case Kind::safetyCapReached:
        return sessionEndedWith("safety limit reached");
    }
    return {};
}

std::string_view notificationBody(const EndReason& reason) {
    // Overheating is the only reason with its own body; every other reason ends with the shared
    // sleep-again sentence.
    if (reason.kind() == EndReason::Kind::overheating) {
        return "Closed-lid mode is off so the computer can cool down.";
    }
    return kCanSleepAgain;
}

std::string_view title(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
        // "Nothing" names the choice that forces no action and leaves the usual sleep settings in
        // charge.
        return "Nothing";
    case AgentEndAction::sleepNow:
        return "Sleep";
    case AgentEndAction::shutDown:
        return "Shut Down";
    }
    return {};
}

std::string_view explanation(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
        return "The computer goes back to its usual sleep settings.";
    case AgentEndAction::sleepNow:
        // Both forced actions promise a cancellable 1-minute countdown, matching the notification
        // bodies below.
        return "The computer goes to sleep right away, after a 1-minute countdown you can cancel.";
    case AgentEndAction::shutDown:
        return "The computer shuts down after a 1-minute countdown you can cancel. Unsaved work "
               "in other apps will be lost.";
    }
    return {};
}

std::string_view notificationBody(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
        // Letting the machine sleep shares its body with the general end notification.
        return kCanSleepAgain;
    case AgentEndAction::sleepNow:
        return "The computer will sleep in 1 minute.";
    case AgentEndAction::shutDown:
        return "The computer will shut down in 1 minute. Save your work.";
    }
    return {};
}

namespace {

// Short checklist wording of a closed-lid blocker. A low battery at 15 gives "Battery too low
// (15%)".
std::string message(const ClosedLidBlocker& blocker) {
    switch (blocker.kind()) {
    case ClosedLidBlocker::Kind::batteryTooLow:
        return withLevel("Battery too low (", blocker.level(), "%)");
    case ClosedLidBlocker::Kind::chargerRequired:
        return "Plug in the charger";
    case ClosedLidBlocker::Kind::tooHot:
        return std::string{kComputerTooHot};
    }
    return {};
}

} // namespace

std::string message(const ClosedLidStatus& status) {
    using Kind = ClosedLidStatus::Kind;
    switch (status.kind()) {
    case Kind::unsupported:
        // An unsupported status without a reason is treated as noBuiltInDisplay, which breaks out
        // to the laptop message.
        switch (status.unsupportedReason().value_or(ClosedLidUnsupportedReason::noBuiltInDisplay)) {
        case ClosedLidUnsupportedReason::unsignedBuild:
            return "Unavailable in this build";
        case ClosedLidUnsupportedReason::noServiceManager:
            return "Requires systemd";
        case ClosedLidUnsupportedReason::noBuiltInDisplay:
            break;
        }
        return "Requires a laptop";
    case Kind::blocked:
        // A blocked status that carries no blocker yields an empty line.
        return status.blocker() ? message(*status.blocker()) : std::string{};
    case Kind::notConfigured:
        return "Not set up";
    case Kind::awaitingApproval:
        // Shares the approval wording with the agent views.
        return std::string{kWaitingForApproval};
    case Kind::helperFailed:
        return "Component not responding";
    case Kind::off:
        return "Stay awake with the lid closed";
    case Kind::ready:
        return "Ready at start";
    case Kind::verifying:
        return "Checking\u2026";
    case Kind::canCloseLid:
        return "You can close the lid";
    }
    return {};
}

std::string_view message(HookSettingsFile::Failure failure) {
    switch (failure) {
    case HookSettingsFile::Failure::agentNotFound:
        return "This agent isn't installed on this computer.";
    case HookSettingsFile::Failure::unreadableSettings:
        return "Its settings file couldn't be read, so it was left untouched. Fix the file, then "
               "try again.";
    case HookSettingsFile::Failure::writeFailed:
        return "The settings file couldn't be written. Check its permissions, then try again.";
    // This wording names no folder; relayToolNotInstalledIn gives the same alert with the folder
    // named.
    case HookSettingsFile::Failure::relayToolNotInstalled:
        return "The hook command couldn't be put in its folder. Check that folder's permissions, "
               "then try again.";
    }
    return {};
}

std::string relayToolNotInstalledIn(std::string_view folder) {
    // For example, folder "~/bin" gives "The hook command couldn't be put in ~/bin. Check that
    // folder's permissions, then try again."
    return "The hook command couldn't be put in " + std::string(folder) +
           ". Check that folder's permissions, then try again.";
}

std::string agentsFooter(std::string_view appName) {
    return std::string(appName) +
           " adds small hooks to the agent's settings, after making a backup. Nothing else is "
           "changed, and Disconnect removes exactly what was added. Codex asks you to approve "
           "new hooks once with /hooks.";
}

std::string connectSheetTitle(std::string_view agentName) {
    // For example, agent "Agent" gives "Connect Agent", with one blank between the words.
    return std::string(kConnect) + " " + std::string(agentName);
}

std::string connectSheetExplanation(std::string_view abbreviatedPath) {
    return "These lines will be added to " + std::string(abbreviatedPath) +
           ". A backup is made first, and nothing already there is changed.";
}

std::string componentFooter(std::string_view appName) {
    return "A small system component keeps the computer awake with the lid closed. Your system "
           "asks for an administrator password once. It puts your sleep setting back on its own "
           "if " +
           std::string(appName) + " stops, and when the computer restarts.";
}

std::string versionLine(std::optional<std::string_view> shortVersion,
                        std::optional<std::string_view> buildVersion) {
    constexpr std::string_view kMissingVersion = "\u2013";
    // Each part falls back on its own. Short version "1.4" with no build gives "Version 1.4 (–)".
    return std::string(kVersionPrefix) + std::string(shortVersion.value_or(kMissingVersion)) +
           " (" + std::string(buildVersion.value_or(kMissingVersion)) + ")";
}

std::string lastChecked(std::string_view relativeDate) {
    // Meant to wrap relativeDate's result: "5 minutes ago" gives "Last checked 5 minutes ago."
    return "Last checked " + std::string(relativeDate) + std::string(kSentenceEnd);
}

std::string updateAvailable(std::string_view version) {
    return std::string(kVersionPrefix) + std::string(version) + " is available.";
}

std::string upToDate(std::string_view appName) {
    return std::string(appName) + " is up to date.";
}

namespace {

// Seconds per unit, with a month taken as 30 days and a year as 365.
constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kWeek = 7 * kDay;
constexpr double kMonth = 30 * kDay;
constexpr double kYear = 365 * kDay;
constexpr std::string_view kNow = "now";

std::string counted(long count, std::string_view unit) {
    // Adds "s" to every count but 1, so 0 gives "0 hours" and 1 gives "1 hour".
    return std::to_string(count) + " " + std::string(unit) + (count == 1 ? "" : "s");
}

} // namespace

std::string relativeDate(Date date, Date now) {
    // The difference is counted in seconds against the unit table. It is positive when `date` lies
    // before `now`, and a zero difference counts as past.
    const double delta = (now - date).count();
    const double magnitude = std::abs(delta);
    const bool past = delta >= 0;
    if (magnitude < kMinute) {
        // Under a minute, the past reads "now" and the future reads "in 0 seconds".
        return std::string(past ? kNow : "in 0 seconds");
    }
    // Only the span from one day up to, but not including, two days gets a word. Exactly 48 hours
    // falls through to "2 days".
    if (magnitude >= kDay && magnitude < 2 * kDay) {
        return past ? "yesterday" : "tomorrow";
    }
    struct Unit {
        double seconds;
        std::string_view name;
    };
    // Ordered from largest to smallest, so the first unit that fits wins.
    static constexpr Unit kUnits[] = {{kYear, "year"}, {kMonth, "month"}, {kWeek, "week"},
                                      {kDay, "day"},   {kHour, "hour"},   {kMinute, "minute"}};
    for (const Unit& unit : kUnits) {
        if (magnitude >= unit.seconds) {
            // The count is truncated, not rounded. 6000 s gives "1 hour", 10 days gives "1 week",
            // and 45 days gives "1 month".
            const auto count = static_cast<long>(magnitude / unit.seconds);
            const std::string text = counted(count, unit.name);
            // A future date is prefixed with kInPrefix instead, as in "in 3 hours".
            return past ? text + " ago" : std::string(kInPrefix) + text;
        }
    }
    return std::string(kNow);
}

std::string welcomeTitle(std::string_view appName) {
    return "Welcome to " + std::string(appName);
}

std::string stepOf(int number, int count) {
    // The numbers are written as given, with no range check: (2, 3) gives "Step 2 of 3".
    return "Step " + std::to_string(number) + " of " + std::to_string(count);
}

std::string launchAtLoginMessage(std::string_view appName) {
    return std::string(appName) +
           " opens quietly in the tray each time you start your computer. No session starts on "
           "its own.";
}

std::string closedLidSetUpMessage(std::string_view appName) {
    return "To stay awake with the lid closed, " + std::string(appName) +
           " installs a small system component. Your system asks for an administrator password "
           "once: it changes your sleep setting during a session and puts it back on its own "
           "afterwards.";
}

std::string endingSoonBody(std::string_view shortTime) {
    // `shortTime` is spliced in unchanged and followed by kSentenceEnd: "14:05" gives "The session
    // ends at 14:05."
    return "The session ends at " + std::string(shortTime) + std::string(kSentenceEnd);
}

std::string updateAvailableTitle(std::string_view appName, std::string_view version) {
    return std::string(appName) + " " + std::string(version) + " is available";
}

std::string agentsFinishedTitle(std::optional<std::string_view> agentName,
                                std::optional<std::string_view> folderName) {
    // Without an agent name the folder is ignored, and the title speaks of all agents.
    if (!agentName) {
        return "Your agents are done";
    }
    if (folderName) {
        // For example, ("Agent", "site") gives "Agent finished in site"; without a folder it gives
        // "Agent is done".
        return std::string(*agentName) + " finished in " + std::string(*folderName);
    }
    return std::string(*agentName) + " is done";
}

std::string noTrayTitle(std::string_view appName) {
    return std::string(appName) + " has no icon in this desktop";
}

std::string noTrayBody(std::string_view appName) {
    return "This desktop shows no tray. To open the panel again, start " + std::string(appName) +
           " again.";
}

std::string missingDisplay(std::string_view appName, std::optional<std::string_view> display) {
    std::string line =
        std::string(appName) + " needs a graphical desktop session (X11 or Wayland), and ";
    // No name means neither environment variable was set. A name such as ":1" gives "...and the
    // display :1 cannot be opened."
    if (!display) {
        return line + "neither DISPLAY nor WAYLAND_DISPLAY is set.";
    }
    return line + "the display " + std::string(*display) + " cannot be opened.";
}

std::string keepingAwakeReason(std::string_view appName) {
    return std::string(appName) + ": keeping the computer awake";
}

std::string unnamedKey(int keyCode) {
    // For example, code 65 gives "Key 65".
    return "Key " + std::to_string(keyCode);
}

} // namespace tarnel::texts

namespace tarnel::symbols {

std::string_view symbol(const StartRefusal& refusal) {
    // Each refusal gets the icon of its cause; an already running session shows the plain clock.
    switch (refusal.kind()) {
    case StartRefusal::Kind::batteryTooLow:
        return kBattery25;
    case StartRefusal::Kind::alreadyActive:
        return kClock;
    case StartRefusal::Kind::chargerRequired:
        return kPowerplug;
    case StartRefusal::Kind::tooHot:
        return kThermometerHigh;
    }
    return {};
}

std::string_view symbol(const EndReason& reason) {
    using Kind = EndReason::Kind;
    // Battery reasons share the battery icon, and both time caps share the clock with an
    // exclamation mark. Ordinary ends, including the user's stop and the agents finishing, share
    // the filled checkmark.
    switch (reason.kind()) {
    case Kind::lowBattery:
    case Kind::batteryTimeLimit:
        return kBattery25;
    case Kind::chargerDisconnected:
        return kPowerplug;
    case Kind::closedLidTimeLimit:
    case Kind::safetyCapReached:
        return kClockBadgeExclamationmark;
    case Kind::overheating:
        return kThermometerHigh;
    case Kind::stoppedByUser:
    case Kind::timeElapsed:
    case Kind::systemSleep:
    case Kind::appTerminated:
    case Kind::agentsFinished:
        return kCheckmarkCircleFill;
    }
    return {};
}

} // namespace tarnel::symbols
