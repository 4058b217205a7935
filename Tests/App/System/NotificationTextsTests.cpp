// The notification texts as the user reads them on Linux: the designed sentences with the
// computer named where another system's machine was.
#include "System/Notifications/NotificationTexts.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tarnel {
namespace {

// One row of the ended-notification table: the name shown for the row, the reason passed in, and
// the exact title and body the two text functions must return for it.
struct EndedCase {
    std::string name;
    EndReason reason;
    std::string title;
    std::string body;
};

// GoogleTest uses this overload to print a failing parameter, so a failure names its row, such as
// "lowBattery12", instead of showing the struct's raw contents.
void PrintTo(const EndedCase& value, std::ostream* out) {
    *out << value.name;
}

class NotificationTextsEndedTest : public ::testing::TestWithParam<EndedCase> {};

// The same reason goes to both functions and each result is checked on its own, so a failing row
// shows whether the title, the body, or both differ.
TEST_P(NotificationTextsEndedTest, titleAndBodyOfTheEndedNotification) {
    EXPECT_EQ(notificationText::endedTitle(GetParam().reason), GetParam().title);
    EXPECT_EQ(notificationText::endedBody(GetParam().reason), GetParam().body);
}

// The body every ended row expects except overheating, which asks for cooling instead; the
// letSleep end action below expects it too.
const std::string kSleepAgain = "Your computer can go to sleep again.";

// The name generator at the end makes each row's name part of the test name, so names must stay
// unique. The two battery rows show that the percentage in the title follows the number passed: 12
// gives "battery at 12%" and 5 gives "battery at 5%". Rows stoppedByUser, systemSleep and
// appTerminated expect the bare "Session ended" with no dash.
INSTANTIATE_TEST_SUITE_P(
    EveryEndReason, NotificationTextsEndedTest,
    ::testing::Values(
        EndedCase{"lowBattery12", EndReason::lowBattery(12), "Session ended \u2014 battery at 12%",
                  kSleepAgain},
        EndedCase{"lowBattery5", EndReason::lowBattery(5), "Session ended \u2014 battery at 5%",
                  kSleepAgain},
        EndedCase{"stoppedByUser", EndReason::stoppedByUser(), "Session ended", kSleepAgain},
        EndedCase{"systemSleep", EndReason::systemSleep(), "Session ended", kSleepAgain},
        EndedCase{"appTerminated", EndReason::appTerminated(), "Session ended", kSleepAgain},
        EndedCase{"timeElapsed", EndReason::timeElapsed(), "Session ended \u2014 time is up",
                  kSleepAgain},
        EndedCase{"chargerDisconnected", EndReason::chargerDisconnected(),
                  "Session ended \u2014 charger unplugged", kSleepAgain},
        EndedCase{"batteryTimeLimit", EndReason::batteryTimeLimit(),
                  "Session ended \u2014 battery time limit reached", kSleepAgain},
        EndedCase{"closedLidTimeLimit", EndReason::closedLidTimeLimit(),
                  "Session ended \u2014 4-hour limit reached", kSleepAgain},
        EndedCase{"overheating", EndReason::overheating(), "Session ended \u2014 computer too hot",
                  "Closed-lid mode is off so the computer can cool down."},
        EndedCase{"agentsFinished", EndReason::agentsFinished(),
                  "Session ended \u2014 agents finished", kSleepAgain},
        EndedCase{"safetyCapReached", EndReason::safetyCapReached(),
                  "Session ended \u2014 safety limit reached", kSleepAgain}),
    [](const auto& info) { return info.param.name; });

// One row for the body of the agents-finished notification: the action chosen for when agents
// finish, and the body expected for it.
struct EndActionCase {
    std::string name;
    AgentEndAction action;
    std::string body;
};

void PrintTo(const EndActionCase& value, std::ostream* out) {
    *out << value.name;
}

class NotificationTextsEndActionTest : public ::testing::TestWithParam<EndActionCase> {};

// Only the body depends on the end action; the title is checked through EndReason::agentsFinished
// in the table above.
TEST_P(NotificationTextsEndActionTest, bodyOfTheAgentsFinishedNotification) {
    EXPECT_EQ(notificationText::agentsFinishedBody(GetParam().action), GetParam().body);
}

// letSleep reuses the ordinary sleep-again sentence; sleepNow and shutDown both give one minute of
// warning, and only shutDown adds the request to save work.
INSTANTIATE_TEST_SUITE_P(
    EveryEndAction, NotificationTextsEndActionTest,
    ::testing::Values(EndActionCase{"letSleep", AgentEndAction::letSleep, kSleepAgain},
                      EndActionCase{"sleepNow", AgentEndAction::sleepNow,
                                    "The computer will sleep in 1 minute."},
                      EndActionCase{"shutDown", AgentEndAction::shutDown,
                                    "The computer will shut down in 1 minute. Save your work."}),
    [](const auto& info) { return info.param.name; });

// The time arrives already formatted; the function only builds the sentence and ends it with a
// period, so "10:06 PM" becomes "The session ends at 10:06 PM.".
TEST(NotificationTextsTest, endingSoonBodyEndsTheSentenceAfterTheTime) {
    EXPECT_EQ(notificationText::endingSoonBody("10:06 PM"), "The session ends at 10:06 PM.");
}

// Name and version are passed separately and joined with one space before " is available":
// "Tarnel" and "1.2.0" give "Tarnel 1.2.0 is available".
TEST(NotificationTextsTest, updateTitleNamesTheApplicationAndTheVersion) {
    EXPECT_EQ(notificationText::updateAvailableTitle("Tarnel", "1.2.0"),
              "Tarnel 1.2.0 is available");
}

// The heat warning title is a fixed constant rather than a function, so it is compared directly.
TEST(NotificationTextsTest, heatWarningNamesTheComputer) {
    EXPECT_EQ(notificationText::kHeatWarningTitle, "Your computer is running hot");
}

} // namespace
} // namespace tarnel
