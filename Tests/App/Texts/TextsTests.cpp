/*
 * These tests check the user-visible sentences and symbol names that the texts and symbols helpers
 * produce, with one table-driven suite per input kind: end reasons, start refusals, closed-lid
 * statuses and agent end actions. Single tests cover session mode titles, hook failures and the
 * rule that only overheating has its own notification body. The parameterised suites name their
 * cases through test::byName, so a failure shows a readable case name. The last test gathers texts
 * from all these helpers and checks that none of them uses another operating system's words for
 * the machine or its settings.
 */
#include "CaseName.h"
#include "Texts/Common.h"
#include "Texts/Notifications.h"
#include "Texts/Panel.h"
#include "Texts/Symbols.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

// The em dash written as explicit UTF-8 bytes, so the expected strings do not depend on how the
// source file or execution character set encodes it.
constexpr const char* kEmDash = "\xE2\x80\x94";

// One row per end reason: its short description for the panel, its symbol name and its
// notification title.
struct EndReasonCase {
    const char* name;
    EndReason reason;
    std::string shortDescription;
    std::string symbol;
    std::string notificationTitle;
};

TARNEL_PRINTS_CASE_NAME(EndReasonCase)

class EndReasonTextTest : public ::testing::TestWithParam<EndReasonCase> {};

TEST_P(EndReasonTextTest, ShortDescriptionSymbolAndNotificationTitle) {
    const EndReasonCase& c = GetParam();
    EXPECT_EQ(texts::shortDescription(c.reason), c.shortDescription);
    EXPECT_EQ(symbols::symbol(c.reason), c.symbol);
    EXPECT_EQ(texts::notificationTitle(c.reason), c.notificationTitle);
}

// Builds the titled form; for example, ended("time is up") gives "Session ended — time is up",
// while reasons with nothing to add expect the bare "Session ended".
std::string ended(const std::string& what) {
    return std::string{"Session ended "} + kEmDash + " " + what;
}

// LowBatteryNoGrouping, with 1234, checks that the percentage is printed with no thousands
// separator ("1234%", not "1,234%"); the symbol column shows several reasons sharing one name,
// such as battery.25percent for both battery reasons.
INSTANTIATE_TEST_SUITE_P(
    EveryReason, EndReasonTextTest,
    ::testing::Values(
        EndReasonCase{"LowBatterySingleDigit", EndReason::lowBattery(7), "Battery at 7%",
                      "battery.25percent", ended("battery at 7%")},
        EndReasonCase{"LowBatteryNoGrouping", EndReason::lowBattery(1234), "Battery at 1234%",
                      "battery.25percent", ended("battery at 1234%")},
        EndReasonCase{"StoppedByUser", EndReason::stoppedByUser(), "Stopped",
                      "checkmark.circle.fill", "Session ended"},
        EndReasonCase{"TimeElapsed", EndReason::timeElapsed(), "Time is up",
                      "checkmark.circle.fill", ended("time is up")},
        EndReasonCase{"SystemSleep", EndReason::systemSleep(), "Computer went to sleep",
                      "checkmark.circle.fill", "Session ended"},
        EndReasonCase{"AppTerminated", EndReason::appTerminated(), "App quit",
                      "checkmark.circle.fill", "Session ended"},
        EndReasonCase{"ChargerDisconnected", EndReason::chargerDisconnected(), "Charger unplugged",
                      "powerplug", ended("charger unplugged")},
        EndReasonCase{"BatteryTimeLimit", EndReason::batteryTimeLimit(),
                      "Battery time limit reached", "battery.25percent",
                      ended("battery time limit reached")},
        EndReasonCase{"ClosedLidTimeLimit", EndReason::closedLidTimeLimit(),
                      "4-hour closed-lid limit reached", "clock.badge.exclamationmark",
                      ended("4-hour limit reached")},
        EndReasonCase{"Overheating", EndReason::overheating(), "Computer too hot",
                      "thermometer.high", ended("computer too hot")},
        EndReasonCase{"AgentsFinished", EndReason::agentsFinished(), "Agents finished",
                      "checkmark.circle.fill", ended("agents finished")},
        EndReasonCase{"SafetyCapReached", EndReason::safetyCapReached(), "Safety limit reached",
                      "clock.badge.exclamationmark", ended("safety limit reached")}),
    test::byName<EndReasonCase>);

// Overheating's body is checked on its own, a sample of five other reasons must give the general
// body, and letSleep's action body must match it as well.
TEST(EndReasonBodyTest, OnlyOverheatingHasItsOwnBody) {
    const std::string general = "Your computer can go to sleep again.";
    EXPECT_EQ(texts::notificationBody(EndReason::overheating()),
              "Closed-lid mode is off so the computer can cool down.");
    for (const EndReason& reason :
         {EndReason::lowBattery(5), EndReason::stoppedByUser(), EndReason::timeElapsed(),
          EndReason::agentsFinished(), EndReason::safetyCapReached()}) {
        EXPECT_EQ(texts::notificationBody(reason), general);
    }
    EXPECT_EQ(texts::notificationBody(AgentEndAction::letSleep), general);
}

// One row per start refusal, with the sentence shown to the user and its symbol name.
struct RefusalCase {
    const char* name;
    StartRefusal refusal;
    std::string message;
    std::string symbol;
};

TARNEL_PRINTS_CASE_NAME(RefusalCase)

class StartRefusalTextTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StartRefusalTextTest, MessageAndSymbol) {
    EXPECT_EQ(texts::message(GetParam().refusal), GetParam().message);
    EXPECT_EQ(symbols::symbol(GetParam().refusal), GetParam().symbol);
}

// batteryTooLow carries its percentage into the message; for example, 23 gives "Battery at 23%,
// too low to start."
INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, StartRefusalTextTest,
    ::testing::Values(RefusalCase{"BatteryTooLow", StartRefusal::batteryTooLow(23),
                                  "Battery at 23%, too low to start.", "battery.25percent"},
                      RefusalCase{"AlreadyActive", StartRefusal::alreadyActive(),
                                  "A session is already running.", "clock"},
                      RefusalCase{"ChargerRequired", StartRefusal::chargerRequired(),
                                  "Plug in the charger to start.", "powerplug"},
                      RefusalCase{"TooHot", StartRefusal::tooHot(),
                                  "Computer is too hot for closed-lid mode.", "thermometer.high"}),
    test::byName<RefusalCase>);

// One row per closed-lid status with the message shown for it.
struct ClosedLidCase {
    const char* name;
    ClosedLidStatus status;
    std::string message;
};

TARNEL_PRINTS_CASE_NAME(ClosedLidCase)

class ClosedLidMessageTest : public ::testing::TestWithParam<ClosedLidCase> {};

TEST_P(ClosedLidMessageTest, Message) {
    EXPECT_EQ(texts::message(GetParam().status), GetParam().message);
}

// Covers the three unsupported reasons, the three blockers and the plain states; a blocked battery
// puts the percentage in parentheses, so 12 gives "Battery too low (12%)".
INSTANTIATE_TEST_SUITE_P(
    EveryStatus, ClosedLidMessageTest,
    ::testing::Values(
        ClosedLidCase{"NoBuiltInDisplay",
                      ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay),
                      "Requires a laptop"},
        ClosedLidCase{"UnsignedBuild",
                      ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild),
                      "Unavailable in this build"},
        ClosedLidCase{"NoServiceManager",
                      ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noServiceManager),
                      "Requires systemd"},
        ClosedLidCase{"BlockedBattery",
                      ClosedLidStatus::blocked(ClosedLidBlocker::batteryTooLow(12)),
                      "Battery too low (12%)"},
        ClosedLidCase{"BlockedCharger",
                      ClosedLidStatus::blocked(ClosedLidBlocker::chargerRequired()),
                      "Plug in the charger"},
        ClosedLidCase{"BlockedHeat", ClosedLidStatus::blocked(ClosedLidBlocker::tooHot()),
                      "Computer too hot"},
        ClosedLidCase{"NotConfigured", ClosedLidStatus::notConfigured(), "Not set up"},
        ClosedLidCase{"AwaitingApproval", ClosedLidStatus::awaitingApproval(),
                      "Waiting for your approval"},
        ClosedLidCase{"HelperFailed", ClosedLidStatus::helperFailed(), "Component not responding"},
        ClosedLidCase{"Off", ClosedLidStatus::off(), "Stay awake with the lid closed"},
        ClosedLidCase{"Ready", ClosedLidStatus::ready(), "Ready at start"},
        ClosedLidCase{"Verifying", ClosedLidStatus::verifying(), "Checking\xE2\x80\xA6"},
        ClosedLidCase{"CanCloseLid", ClosedLidStatus::canCloseLid(), "You can close the lid"}),
    test::byName<ClosedLidCase>);

// One row per agent end action: its title, the longer explanation and the notification body.
struct EndActionCase {
    const char* name;
    AgentEndAction action;
    std::string title;
    std::string explanation;
    std::string notificationBody;
};

TARNEL_PRINTS_CASE_NAME(EndActionCase)

class AgentEndActionTextTest : public ::testing::TestWithParam<EndActionCase> {};

TEST_P(AgentEndActionTextTest, TitleExplanationAndBody) {
    const EndActionCase& c = GetParam();
    EXPECT_EQ(texts::title(c.action), c.title);
    EXPECT_EQ(texts::explanation(c.action), c.explanation);
    EXPECT_EQ(texts::notificationBody(c.action), c.notificationBody);
}

// sleepNow and shutDown both promise a 1-minute countdown that can be cancelled, and only shutDown
// warns that unsaved work will be lost.
INSTANTIATE_TEST_SUITE_P(
    EveryAction, AgentEndActionTextTest,
    ::testing::Values(
        EndActionCase{"LetSleep", AgentEndAction::letSleep, "Nothing",
                      "The computer goes back to its usual sleep settings.",
                      "Your computer can go to sleep again."},
        EndActionCase{"SleepNow", AgentEndAction::sleepNow, "Sleep",
                      "The computer goes to sleep right away, after a 1-minute countdown you can "
                      "cancel.",
                      "The computer will sleep in 1 minute."},
        EndActionCase{"ShutDown", AgentEndAction::shutDown, "Shut Down",
                      "The computer shuts down after a 1-minute countdown you can cancel. Unsaved "
                      "work in other apps will be lost.",
                      "The computer will shut down in 1 minute. Save your work."}),
    test::byName<EndActionCase>);

// allSessionModes is walked in its declared order, so this pins both the titles and the order in
// which they appear.
TEST(SessionModeTitleTest, TitlesInPickerOrder) {
    std::vector<std::string> titles;
    for (SessionMode mode : allSessionModes) {
        titles.emplace_back(texts::title(mode));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Timer", "Until", "Unlimited", "Agent"}));
}

// Each HookSettingsFile failure maps to a fixed sentence, and every sentence after the first tells
// the user what to check before trying again.
TEST(HookFailureTextTest, EachFailureHasItsSentence) {
    using Failure = HookSettingsFile::Failure;
    EXPECT_EQ(texts::message(Failure::agentNotFound),
              "This agent isn't installed on this computer.");
    EXPECT_EQ(texts::message(Failure::unreadableSettings),
              "Its settings file couldn't be read, so it was left untouched. Fix the file, then "
              "try again.");
    EXPECT_EQ(texts::message(Failure::writeFailed),
              "The settings file couldn't be written. Check its permissions, then try again.");
    EXPECT_EQ(texts::message(Failure::relayToolNotInstalled),
              "The hook command couldn't be put in its folder. Check that folder's permissions, "
              "then try again.");
}

// Every sentence a Linux user reads avoids the other system's words for the machine and its
// settings.
TEST(PlatformWordsTest, NoTextNamesTheOtherSystem) {
    // The constant texts come first; the texts generated from each kind of input are appended
    // below.
    std::vector<std::string> all{
        std::string{texts::kRunningHotTitle},
        std::string{texts::kNoAgentExplanation},
        std::string{texts::kAgentNotInstalled},
        std::string{texts::kShutDownNeedsComponent},
        std::string{texts::kThenCanSleepSuffix},
        std::string{texts::kWillSleepInPrefix},
        std::string{texts::kWillShutDownInPrefix},
        std::string{texts::kSetUpExplanation},
        std::string{texts::kApprovalExplanation},
        std::string{texts::kAskAgain},
        std::string{texts::kRequiresInstalledCopy},
        std::string{texts::kClosedLidNeedsInstalledCopy},
    };
    // The same eleven reasons as the table above, with lowBattery at 1% standing in for every
    // percentage.
    const EndReason reasons[] = {EndReason::lowBattery(1),      EndReason::stoppedByUser(),
                                 EndReason::timeElapsed(),      EndReason::systemSleep(),
                                 EndReason::appTerminated(),    EndReason::chargerDisconnected(),
                                 EndReason::batteryTimeLimit(), EndReason::closedLidTimeLimit(),
                                 EndReason::overheating(),      EndReason::agentsFinished(),
                                 EndReason::safetyCapReached()};
    for (const EndReason& reason : reasons) {
        all.push_back(texts::shortDescription(reason));
        all.push_back(texts::notificationTitle(reason));
        all.emplace_back(texts::notificationBody(reason));
    }
    // allAgentEndActions supplies every action, so both the explanation and the body of each one
    // are covered.
    for (AgentEndAction action : allAgentEndActions) {
        all.emplace_back(texts::explanation(action));
        all.emplace_back(texts::notificationBody(action));
    }
    all.push_back(texts::message(StartRefusal::tooHot()));
    all.push_back(texts::message(ClosedLidStatus::blocked(ClosedLidBlocker::tooHot())));
    all.push_back(
        texts::message(ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay)));
    all.emplace_back(texts::message(HookSettingsFile::Failure::agentNotFound));
    // Each check is a plain substring search, so a word such as "unsigned" would also be caught by
    // the "signed" check.
    for (const std::string& text : all) {
        EXPECT_EQ(text.find("Mac"), std::string::npos) << text;
        EXPECT_EQ(text.find("System Settings"), std::string::npos) << text;
        EXPECT_EQ(text.find("menu bar"), std::string::npos) << text;
        // Nothing here is code-signed: the helper asks for the installed copy instead.
        EXPECT_EQ(text.find("signed"), std::string::npos) << text;
    }
}

} // namespace
} // namespace tarnel
