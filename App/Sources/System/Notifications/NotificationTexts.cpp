/*
 * Builds the notification texts that need a value filled in, and hands the session-end and
 * agents-finished texts over to the panel's texts table unchanged.
 */
#include "System/Notifications/NotificationTexts.h"

#include "Panel/Views/Texts.h"

namespace tarnel::notificationText {

// The short time is joined as given, so "14:30" gives "The session ends at 14:30."; an empty time
// leaves "The session ends at ." behind.
std::string endingSoonBody(std::string_view shortTime) {
    std::string body = "The session ends at ";
    body += shortTime;
    body += '.';
    return body;
}

// The end texts are the panel's table's: a notification and the end banner never disagree.
std::string endedTitle(const EndReason& reason) {
    return texts::notificationTitle(reason);
}

std::string_view endedBody(const EndReason& reason) {
    return texts::notificationBody(reason);
}

std::string_view agentsFinishedBody(AgentEndAction action) {
    return texts::notificationBody(action);
}

// For name N and version V the title reads "N V is available", with one space between the name and
// the version.
std::string updateAvailableTitle(std::string_view appName, std::string_view version) {
    std::string title{appName};
    title += ' ';
    title += version;
    title += " is available";
    return title;
}

std::string noTrayTitle(std::string_view appName) {
    return std::string(appName) + std::string(kNoTrayTitleSuffix);
}

// For name N the body reads "This desktop shows no tray. To open the panel again, start N again."
std::string noTrayBody(std::string_view appName) {
    return std::string(kNoTrayBodyPrefix) + std::string(appName) + std::string(kNoTrayBodySuffix);
}

} // namespace tarnel::notificationText
