// The notification texts as the user reads them on Linux: the computer is named, never another
// system's machine.
#include "Texts/Common.h"
#include "Texts/Notifications.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tarnel {
namespace {

// One row per end reason: the gtest case name, the reason, and the expected title and body.
struct NotificationEndedCase {
    std::string name;
    EndReason reason;
    std::string title;
    std::string body;
};

// Lets gtest print a failing parameter by its case name and not as a byte dump of the struct.
void PrintTo(const NotificationEndedCase& value, std::ostream* out) {
    *out << value.name;
}

class NotificationTextsEndedTest : public ::testing::TestWithParam<NotificationEndedCase> {};

TEST_P(NotificationTextsEndedTest, titleAndBodyOfTheEndedNotification) {
    // The title and body come from separate calls for the same reason, so each can fail on its
    // own.
    EXPECT_EQ(texts::notificationTitle(GetParam().reason), GetParam().title);
    EXPECT_EQ(texts::notificationBody(GetParam().reason), GetParam().body);
}

// The body shared by every end reason in the table except overheating.
const std::string kNotificationSleepAgain = "Your computer can go to sleep again.";

INSTANTIATE_TEST_SUITE_P(
    EveryEndReason, NotificationTextsEndedTest,
    ::testing::Values(
        NotificationEndedCase{"lowBattery12", EndReason::lowBattery(12),
                              "Session ended \u2014 battery at 12%", kNotificationSleepAgain},
        NotificationEndedCase{"lowBattery5", EndReason::lowBattery(5),
                              "Session ended \u2014 battery at 5%", kNotificationSleepAgain},
        NotificationEndedCase{"stoppedByUser", EndReason::stoppedByUser(), "Session ended",
                              kNotificationSleepAgain},
        NotificationEndedCase{"systemSleep", EndReason::systemSleep(), "Session ended",
                              kNotificationSleepAgain},
        NotificationEndedCase{"appTerminated", EndReason::appTerminated(), "Session ended",
                              kNotificationSleepAgain},
        NotificationEndedCase{"timeElapsed", EndReason::timeElapsed(),
                              "Session ended \u2014 time is up", kNotificationSleepAgain},
        NotificationEndedCase{"chargerDisconnected", EndReason::chargerDisconnected(),
                              "Session ended \u2014 charger unplugged", kNotificationSleepAgain},
        NotificationEndedCase{"batteryTimeLimit", EndReason::batteryTimeLimit(),
                              "Session ended \u2014 battery time limit reached",
                              kNotificationSleepAgain},
        NotificationEndedCase{"closedLidTimeLimit", EndReason::closedLidTimeLimit(),
                              "Session ended \u2014 4-hour limit reached", kNotificationSleepAgain},
        NotificationEndedCase{"overheating", EndReason::overheating(),
                              "Session ended \u2014 computer too hot",
                              "Closed-lid mode is off so the computer can cool down."},
        NotificationEndedCase{"agentsFinished", EndReason::agentsFinished(),
                              "Session ended \u2014 agents finished", kNotificationSleepAgain},
        NotificationEndedCase{"safetyCapReached", EndReason::safetyCapReached(),
                              "Session ended \u2014 safety limit reached",
                              kNotificationSleepAgain}),
    [](const auto& info) { return info.param.name; });

// One row per agent end action with the body its notification must show.
struct NotificationEndActionCase {
    std::string name;
    AgentEndAction action;
    std::string body;
};

void PrintTo(const NotificationEndActionCase& value, std::ostream* out) {
    *out << value.name;
}

class NotificationTextsEndActionTest : public ::testing::TestWithParam<NotificationEndActionCase> {
};

// Uses the notificationBody overload that takes an AgentEndAction in place of an EndReason.
TEST_P(NotificationTextsEndActionTest, bodyOfTheAgentsFinishedNotification) {
    EXPECT_EQ(texts::notificationBody(GetParam().action), GetParam().body);
}

// Only letSleep shares the general body; sleepNow and shutDown announce the one-minute countdown,
// and only shutDown warns the user to save their work.
INSTANTIATE_TEST_SUITE_P(
    EveryEndAction, NotificationTextsEndActionTest,
    ::testing::Values(
        NotificationEndActionCase{"letSleep", AgentEndAction::letSleep, kNotificationSleepAgain},
        NotificationEndActionCase{"sleepNow", AgentEndAction::sleepNow,
                                  "The computer will sleep in 1 minute."},
        NotificationEndActionCase{"shutDown", AgentEndAction::shutDown,
                                  "The computer will shut down in 1 minute. Save your work."}),
    [](const auto& info) { return info.param.name; });

TEST(NotificationTextsTest, endingSoonBodyEndsTheSentenceAfterTheTime) {
    // The time string is inserted exactly as given, so formatting the time is left to the caller;
    // the body adds a full stop after it.
    EXPECT_EQ(texts::endingSoonBody("10:06 PM"), "The session ends at 10:06 PM.");
}

TEST(NotificationTextsTest, updateTitleNamesTheApplicationAndTheVersion) {
    // The application name and the version are both inserted verbatim.
    EXPECT_EQ(texts::updateAvailableTitle("Tarnel", "1.2.0"), "Tarnel 1.2.0 is available");
}

TEST(NotificationTextsTest, heatWarningNamesTheComputer) {
    // The heat warning is a fixed constant and not built from a reason.
    EXPECT_EQ(texts::kRunningHotTitle, "Your computer is running hot");
}

} // namespace
} // namespace tarnel
