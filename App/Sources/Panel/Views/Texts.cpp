#include "Panel/Views/Texts.h"

namespace tarnel::texts {

namespace {

// The general end sentence, also the one for letting the machine sleep when the agents are done.
constexpr std::string_view kCanSleepAgain = "Your computer can go to sleep again.";

// An integer payload goes in as plain decimal text, never through a printf conversion, so the
// percent sign after it is only ever a literal.
std::string withLevel(std::string_view before, const std::optional<int>& level,
                      std::string_view after) {
    std::string text{before};
    text += std::to_string(level.value_or(0));
    text += after;
    return text;
}

std::string sessionEndedWith(std::string_view what) {
    std::string text{"Session ended"};
    text += kDashSeparator;
    text += what;
    return text;
}

} // namespace

std::string missingDisplay(std::string_view appName, std::optional<std::string_view> display) {
    std::string line = std::string(appName) + std::string(kNeedsADesktopSuffix);
    if (!display) {
        return line + std::string(kNoDisplaySet);
    }
    return line + std::string(kDisplayCannotBeOpenedPrefix) + std::string(*display) +
           std::string(kDisplayCannotBeOpenedSuffix);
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
        return "Agent";
    }
    return {};
}

std::string message(const StartRefusal& refusal) {
    switch (refusal.kind()) {
    case StartRefusal::Kind::batteryTooLow:
        return withLevel("Battery at ", refusal.level(), "%, too low to start.");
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
        return withLevel("Battery at ", reason.level(), "%");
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
        return "Computer too hot";
    case Kind::agentsFinished:
        return "Agents finished";
    case Kind::safetyCapReached:
        return "Safety limit reached";
    }
    return {};
}

std::string notificationTitle(const EndReason& reason) {
    using Kind = EndReason::Kind;
    switch (reason.kind()) {
    case Kind::lowBattery:
        return sessionEndedWith(withLevel("battery at ", reason.level(), "%"));
    case Kind::stoppedByUser:
    case Kind::systemSleep:
    case Kind::appTerminated:
        return "Session ended";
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
    if (reason.kind() == EndReason::Kind::overheating) {
        return "Closed-lid mode is off so the computer can cool down.";
    }
    return kCanSleepAgain;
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

std::string_view notificationBody(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
        return kCanSleepAgain;
    case AgentEndAction::sleepNow:
        return "The computer will sleep in 1 minute.";
    case AgentEndAction::shutDown:
        return "The computer will shut down in 1 minute. Save your work.";
    }
    return {};
}

namespace {

std::string message(const ClosedLidBlocker& blocker) {
    switch (blocker.kind()) {
    case ClosedLidBlocker::Kind::batteryTooLow:
        return withLevel("Battery too low (", blocker.level(), "%)");
    case ClosedLidBlocker::Kind::chargerRequired:
        return "Plug in the charger";
    case ClosedLidBlocker::Kind::tooHot:
        return "Computer too hot";
    }
    return {};
}

} // namespace

std::string message(const ClosedLidStatus& status) {
    using Kind = ClosedLidStatus::Kind;
    switch (status.kind()) {
    case Kind::unsupported:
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
        return status.blocker() ? message(*status.blocker()) : std::string{};
    case Kind::notConfigured:
        return "Not set up";
    case Kind::awaitingApproval:
        return "Waiting for your approval";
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
    case HookSettingsFile::Failure::relayToolNotInstalled:
        return "The hook command couldn't be put in its folder. Check that folder's permissions, "
               "then try again.";
    }
    return {};
}

} // namespace tarnel::texts

namespace tarnel::symbols {

std::string_view symbol(const StartRefusal& refusal) {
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
