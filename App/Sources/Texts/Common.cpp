/*
 * Holds the English wording shared across the panel and the notifications: mode and action titles,
 * start refusals, end reasons, closed-lid states and hook-file failures. Each function switches
 * over every kind of its enum and returns an empty text after the switch, which is reached only
 * for a value outside the listed kinds. Texts that carry a battery level are built by withLevel.
 * The "Computer too hot" wording is one constant, so the blocked closed-lid state and an
 * overheating end read alike.
 */
#include "Texts/Common.h"

namespace tarnel::texts {

namespace {

constexpr std::string_view kBatteryAtPrefix = "Battery at ";
constexpr std::string_view kComputerTooHot = "Computer too hot";

std::string message(const ClosedLidBlocker& blocker) {
    switch (blocker.kind()) {
    case ClosedLidBlocker::Kind::batteryTooLow:
        // A level of 12 gives "Battery too low (12%)".
        return withLevel("Battery too low (", blocker.level(), "%)");
    case ClosedLidBlocker::Kind::chargerRequired:
        return "Plug in the charger";
    case ClosedLidBlocker::Kind::tooHot:
        return std::string{kComputerTooHot};
    }
    // Only a kind outside the three listed reaches here, and it yields an empty message.
    return {};
}

} // namespace

// A missing level is written as 0. For example, "Battery at " with no level and "%" gives "Battery
// at 0%".
std::string withLevel(std::string_view before, const std::optional<int>& level,
                      std::string_view after) {
    std::string text{before};
    text += std::to_string(level.value_or(0));
    text += after;
    return text;
}

std::string_view title(SessionMode mode) {
    switch (mode) {
    case SessionMode::timer:
        return "Timer";
    case SessionMode::until:
        return "Until";
    case SessionMode::unlimited:
        return "Unlimited";
    case SessionMode::agent:
        // The agent mode's title is the shared kAgent constant rather than a literal, so it
        // matches other uses of that word.
        return kAgent;
    }
    return {};
}

std::string message(const StartRefusal& refusal) {
    switch (refusal.kind()) {
    case StartRefusal::Kind::batteryTooLow:
        // A level of 8 gives "Battery at 8%, too low to start."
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
    switch (reason.kind()) {
    case Kind::lowBattery:
        // Uses the same prefix as the start refusal, so an end at 5 reads "Battery at 5%".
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
        // This is the same constant as the blocked closed-lid state, so both texts stay identical.
        return std::string{kComputerTooHot};
    case Kind::agentsFinished:
        return "Agents finished";
    case Kind::safetyCapReached:
        return "Safety limit reached";
    }
    return {};
}

std::string_view title(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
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
        return "The computer goes to sleep right away, after a 1-minute countdown you can cancel.";
    case AgentEndAction::shutDown:
        return "The computer shuts down after a 1-minute countdown you can cancel. Unsaved work "
               "in other apps will be lost.";
    }
    return {};
}

std::string message(const ClosedLidStatus& status) {
    using Kind = ClosedLidStatus::Kind;
    switch (status.kind()) {
    case Kind::unsupported:
        // A missing unsupported reason is read as noBuiltInDisplay. That case breaks out of the
        // inner switch, so both land on "Requires a laptop".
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
        // A blocked status that carries no blocker shows an empty text instead of failing.
        return status.blocker() ? message(*status.blocker()) : std::string{};
    case Kind::notConfigured:
        return "Not set up";
    case Kind::awaitingApproval:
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
    // This text says only "its folder". When the folder is known, relayToolNotInstalledIn below
    // names it.
    case HookSettingsFile::Failure::relayToolNotInstalled:
        return "The hook command couldn't be put in its folder. Check that folder's permissions, "
               "then try again.";
    }
    return {};
}

std::string relayToolNotInstalledIn(std::string_view folder) {
    // The folder is inserted as given, so folder F reads "The hook command couldn't be put in F.
    // Check that folder's permissions, then try again."
    return "The hook command couldn't be put in " + std::string(folder) +
           ". Check that folder's permissions, then try again.";
}

} // namespace tarnel::texts
