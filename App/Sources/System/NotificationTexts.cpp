/*
 * Builds the texts of the session notifications: the ending-soon body, the ended title and body
 * for each EndReason, the body shown when agents finish, and the update title. Titles that carry a
 * reason join the ended title and a detail with the separator.
 */
#include "System/NotificationTexts.h"

namespace tarnel::notificationText {

namespace {

// An em dash with a blank on each side joins the title to the reason.
constexpr std::string_view kEndedTitle = "Session ended";
constexpr std::string_view kReasonSeparator = " \u2014 ";
constexpr std::string_view kCanSleepAgain = "Your computer can go to sleep again.";

// For example, "time is up" gives "Session ended — time is up".
std::string endedTitleWith(std::string_view detail) {
    std::string title{kEndedTitle};
    title += kReasonSeparator;
    title += detail;
    return title;
}

} // namespace

// For example, a shortTime of "17:30" gives "The session ends at 17:30.".
std::string endingSoonBody(std::string_view shortTime) {
    std::string body = "The session ends at ";
    body += shortTime;
    body += '.';
    return body;
}

std::string endedTitle(const EndReason& reason) {
    switch (reason.kind()) {
    case EndReason::Kind::lowBattery:
        // A level of 7 gives "Session ended — battery at 7%"; a missing level reads as 0%.
        return endedTitleWith("battery at " + std::to_string(reason.level().value_or(0)) + "%");
    case EndReason::Kind::stoppedByUser:
    case EndReason::Kind::systemSleep:
    case EndReason::Kind::appTerminated:
        // These three kinds get the bare title with no detail.
        return std::string{kEndedTitle};
    case EndReason::Kind::timeElapsed:
        return endedTitleWith("time is up");
    case EndReason::Kind::chargerDisconnected:
        return endedTitleWith("charger unplugged");
    case EndReason::Kind::batteryTimeLimit:
        return endedTitleWith("battery time limit reached");
    case EndReason::Kind::closedLidTimeLimit:
        return endedTitleWith("4-hour limit reached");
    case EndReason::Kind::overheating:
        return endedTitleWith("computer too hot");
    case EndReason::Kind::agentsFinished:
        return endedTitleWith("agents finished");
    case EndReason::Kind::safetyCapReached:
        return endedTitleWith("safety limit reached");
    }
    // Reached only for a kind value outside the listed enumerators.
    return std::string{kEndedTitle};
}

std::string_view endedBody(const EndReason& reason) {
    // Overheating is the only kind with its own body; every other kind says the computer can sleep
    // again.
    if (reason.kind() == EndReason::Kind::overheating) {
        return "Closed-lid mode is off so the computer can cool down.";
    }
    return kCanSleepAgain;
}

std::string_view agentsFinishedBody(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
        return kCanSleepAgain;
    case AgentEndAction::sleepNow:
        return "The computer will sleep in 1 minute.";
    case AgentEndAction::shutDown:
        return "The computer will shut down in 1 minute. Save your work.";
    }
    // An action value outside the listed ones falls back to the let-sleep text.
    return kCanSleepAgain;
}

// Joins the name, a blank, the version and " is available".
std::string updateAvailableTitle(std::string_view appName, std::string_view version) {
    std::string title{appName};
    title += ' ';
    title += version;
    title += " is available";
    return title;
}

} // namespace tarnel::notificationText
