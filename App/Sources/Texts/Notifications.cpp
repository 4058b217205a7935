/*
 * Composes the notifications' titles and bodies from engine values and names. notificationTitle
 * turns an end reason into "Session ended", adding an em dash and a short cause for most kinds.
 * The body functions return a fixed sentence. The sleep sentence in the anonymous namespace serves
 * both end reasons and agent end actions, so they word it the same way. The remaining functions
 * splice an app name, version, time or agent into fixed wording.
 */
#include "Texts/Notifications.h"

namespace tarnel::texts {

namespace {

// The general end sentence, also the one for letting the machine sleep when the agents are done.
constexpr std::string_view kCanSleepAgain = "Your computer can go to sleep again.";
constexpr std::string_view kSessionEnded = "Session ended";

// Joins kSessionEnded, kDashSeparator and what: "time is up" gives "Session ended — time is up".
std::string sessionEndedWith(std::string_view what) {
    std::string text{kSessionEnded};
    text += kDashSeparator;
    text += what;
    return text;
}

} // namespace

std::string notificationTitle(const EndReason& reason) {
    using Kind = EndReason::Kind;
    switch (reason.kind()) {
    case Kind::lowBattery:
        // withLevel writes the level as plain digits, or 0 when it is unknown, so a level of 12
        // gives "Session ended — battery at 12%".
        return sessionEndedWith(withLevel("battery at ", reason.level(), "%"));
    case Kind::stoppedByUser:
    // These endings get the bare title with no cause after it.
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
    // Reached only for a kind value outside the listed cases, which gets an empty title.
    return {};
}

std::string_view notificationBody(const EndReason& reason) {
    if (reason.kind() == EndReason::Kind::overheating) {
        return "Closed-lid mode is off so the computer can cool down.";
    }
    return kCanSleepAgain;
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

std::string endingSoonBody(std::string_view shortTime) {
    return "The session ends at " + std::string(shortTime) + std::string(kSentenceEnd);
}

std::string updateAvailableTitle(std::string_view appName, std::string_view version) {
    return std::string(appName) + " " + std::string(version) + " is available";
}

std::string agentsFinishedTitle(std::optional<std::string_view> agentName,
                                std::optional<std::string_view> folderName) {
    // The agent name decides the form: without one the folder is ignored, so (nullopt, "src")
    // still gives "Your agents are done".
    if (!agentName) {
        return "Your agents are done";
    }
    if (folderName) {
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

} // namespace tarnel::texts
