// The session notifier against a recording notification centre: what each post hands over,
// what it withdraws first, when permission is asked, and which answer runs which callback.
#include "Session/EndReason.h"
#include "System/Notifications/SessionNotifier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using ::testing::ElementsAre;

// Records each call as "authorize", "add <id>" or "remove <id>", keeps the full added requests for
// comparison, and stores the response handler so tests can play the server's answers.
class RecordingCenter final : public NotificationCenter {
public:
    void requestAuthorization() override { operations.push_back("authorize"); }
    void add(NotificationRequest request) override {
        operations.push_back("add " + request.identifier);
        added.push_back(std::move(request));
    }
    void removeDelivered(std::string_view identifier) override {
        operations.push_back("remove " + std::string{identifier});
    }
    void setOnResponse(ResponseHandler handler) override { respond = std::move(handler); }

    std::vector<std::string> operations;
    std::vector<NotificationRequest> added;
    ResponseHandler respond;
};

// A fixed instant; the fixture's time formatter recognises only this one.
const Date kEnd = dateFromUnixSeconds(1'709'287'560.0);

struct NotifierFixture {
    // Declared before center and notifier, so center binds to the object before the pointer moves
    // into the notifier; moving the pointer leaves the object and the reference in place.
    std::unique_ptr<RecordingCenter> owned = std::make_unique<RecordingCenter>();
    RecordingCenter& center = *owned;
    SessionNotifier notifier{
        std::move(owned),
        [](Date date) { return date == kEnd ? std::string{"10:06 PM"} : std::string{"?"}; },
        "Tarnel"};
};

struct PostCase {
    std::string name;
    std::function<void(SessionNotifier&)> post;
    std::vector<std::string> operations;
    // The single request the post must hand to the centre.
    NotificationRequest request;
};

void PrintTo(const PostCase& value, std::ostream* out) {
    *out << value.name;
}

class SessionNotifierPostTest : public ::testing::TestWithParam<PostCase> {};

TEST_P(SessionNotifierPostTest, handsOverTheRequestAfterWithdrawingWhatNoLongerApplies) {
    NotifierFixture fixture;
    GetParam().post(fixture.notifier);
    EXPECT_EQ(fixture.center.operations, GetParam().operations);
    // Each kind of post adds exactly one notification.
    ASSERT_EQ(fixture.center.added.size(), 1U);
    EXPECT_EQ(fixture.center.added.front(), GetParam().request);
}

// Identifier and button label of the extend action.
const NotificationAction kExtend{"session.extend", "+15 min"};
const NotificationAction kCancel{"agents.cancelForcedAction", "Cancel"};

// Ending-soon and heat warning add without removing anything. Ended and agents-finished first
// withdraw ending-soon. Only the update post asks permission first, since a fresh fixture has not
// asked yet, and only it flips the last two fields to true, false.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, SessionNotifierPostTest,
    ::testing::Values(
        PostCase{"endingSoon",
                 [](SessionNotifier& n) { n.postEndingSoon(kEnd); },
                 {"add session.endingSoon"},
                 {"session.endingSoon",
                  "5 minutes left",
                  "The session ends at 10:06 PM.",
                  {kExtend},
                  false,
                  true}},
        PostCase{"heatWarningLeavesEndingSoon",
                 [](SessionNotifier& n) { n.postHeatWarning(); },
                 {"add session.heatWarning"},
                 {"session.heatWarning",
                  "Your computer is running hot",
                  "The session continues. Make sure it has room to breathe.",
                  {},
                  false,
                  true}},
        PostCase{"endedTimeElapsed",
                 [](SessionNotifier& n) {
                     n.postEnded({EndReason::timeElapsed(), kEnd});
                 },
                 {"remove session.endingSoon", "add session.ended"},
                 {"session.ended",
                  "Session ended \u2014 time is up",
                  "Your computer can go to sleep again.",
                  {},
                  false,
                  true}},
        PostCase{"endedLowBattery",
                 [](SessionNotifier& n) {
                     // The percentage passed in, 9, appears as "battery at 9%" in the title.
                     n.postEnded({EndReason::lowBattery(9), kEnd});
                 },
                 {"remove session.endingSoon", "add session.ended"},
                 {"session.ended",
                  "Session ended \u2014 battery at 9%",
                  "Your computer can go to sleep again.",
                  {},
                  false,
                  true}},
        PostCase{
            "agentsFinishedCancellable",
            [](SessionNotifier& n) {
                // The markup in the title is handed over unchanged.
                n.postAgentsFinished("Codex finished in <b>App</b>", "body", true);
            },
            {"remove session.endingSoon", "add agents.finished"},
            {"agents.finished", "Codex finished in <b>App</b>", "body", {kCancel}, false, true}},
        PostCase{
            "agentsFinishedNotCancellable",
            [](SessionNotifier& n) { n.postAgentsFinished("Your agents are done", "b", false); },
            {"remove session.endingSoon", "add agents.finished"},
            {"agents.finished", "Your agents are done", "b", {}, false, true}},
        PostCase{"updateAvailableIsSilentAndClickable",
                 [](SessionNotifier& n) { n.postUpdateAvailable("1.4.0"); },
                 {"authorize", "add updates.available"},
                 {"updates.available",
                  "Tarnel 1.4.0 is available",
                  "Click to see what's new and install it.",
                  {},
                  true,
                  false}}),
    [](const auto& info) { return info.param.name; });

struct ClearCase {
    std::string name;
    std::function<void(SessionNotifier&)> clear;
    // The one identifier this clear must remove.
    std::string identifier;
};

void PrintTo(const ClearCase& value, std::ostream* out) {
    *out << value.name;
}

class SessionNotifierClearTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(SessionNotifierClearTest, removesTheOneIdentifierOfItsKind) {
    NotifierFixture fixture;
    GetParam().clear(fixture.notifier);
    // Exactly one removal and no permission request.
    EXPECT_THAT(fixture.center.operations, ElementsAre("remove " + GetParam().identifier));
}

INSTANTIATE_TEST_SUITE_P(
    EveryClear, SessionNotifierClearTest,
    ::testing::Values(ClearCase{"endingSoon", [](SessionNotifier& n) { n.clearEndingSoon(); },
                                "session.endingSoon"},
                      ClearCase{"agentsFinished",
                                [](SessionNotifier& n) { n.clearAgentsFinished(); },
                                "agents.finished"},
                      ClearCase{"updateAvailable",
                                [](SessionNotifier& n) { n.clearUpdateAvailable(); },
                                "updates.available"}),
    [](const auto& info) { return info.param.name; });

TEST(SessionNotifierTest, asksPermissionOnlyOncePerRun) {
    NotifierFixture fixture;
    EXPECT_FALSE(fixture.notifier.hasRequestedAuthorization());
    fixture.notifier.requestAuthorizationIfNeeded();
    // The second call adds no "authorize", and neither does the update post, since permission was
    // already asked.
    fixture.notifier.requestAuthorizationIfNeeded();
    fixture.notifier.postUpdateAvailable("2.0");
    EXPECT_TRUE(fixture.notifier.hasRequestedAuthorization());
    EXPECT_THAT(fixture.center.operations, ElementsAre("authorize", "add updates.available"));
}

TEST(SessionNotifierTest, constructionAsksNoPermission) {
    NotifierFixture fixture;
    // Ending-soon never asks permission, so the only operation is the add.
    fixture.notifier.postEndingSoon(kEnd);
    EXPECT_THAT(fixture.center.operations, ElementsAre("add session.endingSoon"));
}

struct ResponseCase {
    std::string name;
    // The identifier of the answered notification, paired with the action key below.
    std::string request;
    std::string action;
    std::vector<std::string> ran;
};

void PrintTo(const ResponseCase& value, std::ostream* out) {
    *out << value.name;
}

class SessionNotifierResponseTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(SessionNotifierResponseTest, runsTheCallbackOfTheAnswer) {
    NotifierFixture fixture;
    std::vector<std::string> ran;
    fixture.notifier.setOnExtend([&] { ran.push_back("extend"); });
    // All three callbacks are set, so an answer routed to the wrong one shows up in ran.
    fixture.notifier.setOnCancelForcedAction([&] { ran.push_back("cancel"); });
    fixture.notifier.setOnOpenUpdate([&] { ran.push_back("openUpdate"); });
    ASSERT_TRUE(fixture.center.respond);
    fixture.center.respond(GetParam().request, GetParam().action);
    EXPECT_EQ(ran, GetParam().ran);
}

// "default" means a click: it opens the update, but does nothing on ending-soon or ended. Buttons
// run their own callback. An unknown action runs nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, SessionNotifierResponseTest,
    ::testing::Values(
        ResponseCase{"extendButton", "session.endingSoon", "session.extend", {"extend"}},
        ResponseCase{"cancelButton", "agents.finished", "agents.cancelForcedAction", {"cancel"}},
        ResponseCase{"clickOnUpdate", "updates.available", "default", {"openUpdate"}},
        ResponseCase{"clickOnEndingSoon", "session.endingSoon", "default", {}},
        ResponseCase{"clickOnEnded", "session.ended", "default", {}},
        ResponseCase{"unknownAction", "session.ended", "dismiss", {}}),
    [](const auto& info) { return info.param.name; });

TEST(SessionNotifierTest, answersWithoutCallbacksAreDropped) {
    NotifierFixture fixture;
    // No callbacks are set; each answer must be dropped without running anything, so the test
    // passes by returning.
    fixture.center.respond("session.endingSoon", "session.extend");
    fixture.center.respond("agents.finished", "agents.cancelForcedAction");
    fixture.center.respond("updates.available", "default");
    SUCCEED();
}

} // namespace
} // namespace tarnel
