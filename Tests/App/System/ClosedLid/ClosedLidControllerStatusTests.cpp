// How the closed-lid controller decides the helper's status: from the lid, the build, the service
// manager and what answers at the helper's socket, including helpers that misbehave.
#include "ClosedLidTestFixture.h"

namespace tarnel::closedlid_test {
namespace {

using Answer = ScriptedHelper::Answer;

// What answers the version question at the socket.
struct HelperCase {
    const char* name;
    // Lets GoogleTest print the case's name, rather than the raw bytes of the struct, in failure
    // messages.
    friend void PrintTo(const HelperCase& value, std::ostream* out) { *out << value.name; }
    std::function<Answer(const HelperRequest&)> versionAnswer; // none: nobody listens
    HelperStatus expected;
    // True for every case except the three that reply with the request's own id and a number: a
    // wrong version (1 or 3) gives failed without this error line.
    bool logsUnreachable;
};

// Each entry runs once through ClosedLidHelperAnswers below; only the reply "2" under the
// request's own id leads to ready.
const HelperCase kHelperCases[] = {
    {"AnswersVersionTwo", [](const HelperRequest& r) { return Answer::raw(replyLine(r.id, "2")); },
     HelperStatus::ready(), false},
    {"AnswersVersionOne", [](const HelperRequest& r) { return Answer::raw(replyLine(r.id, "1")); },
     HelperStatus::failed(), false},
    {"AnswersVersionThree",
     [](const HelperRequest& r) { return Answer::raw(replyLine(r.id, "3")); },
     HelperStatus::failed(), false},
    {"AnswersGarbage", [](const HelperRequest&) { return Answer::raw("hello there"); },
     HelperStatus::failed(), true},
    {"AnswersAnotherId",
     [](const HelperRequest& r) { return Answer::raw(replyLine(r.id + 40, "2")); },
     HelperStatus::failed(), true},
    {"AnswersABoolean", [](const HelperRequest& r) { return Answer::raw(replyLine(r.id, "true")); },
     HelperStatus::failed(), true},
    {"ClosesWithoutAnswer", [](const HelperRequest&) { return Answer::close(); },
     HelperStatus::failed(), true},
    {"ClosesMidLine",
     [](const HelperRequest& r) {
         // The reply carries the right id but stops partway through its second key, with no
         // closing brace and no newline.
         return Answer::cutOff("{\"id\":" + std::to_string(r.id) + ",\"rep");
     },
     HelperStatus::failed(), true},
    {"AnswersAnOverlongLine",
     [](const HelperRequest&) { return Answer::raw(std::string(kHelperLineLimit + 10, 'x')); },
     HelperStatus::failed(), true},
    {"Hangs", [](const HelperRequest&) { return Answer::silence(); }, HelperStatus::failed(), true},
    {"NobodyListens", nullptr, HelperStatus::failed(), true},
};

class ClosedLidHelperAnswers : public ClosedLidControllerFixture,
                               public ::testing::WithParamInterface<HelperCase> {};

TEST_P(ClosedLidHelperAnswers, decideTheStatusOfAnEnabledHelper) {
    // The helper is built only when the case gives an answer, so for NobodyListens nothing listens
    // at the socket path at all.
    std::optional<ScriptedHelper> helper;
    if (GetParam().versionAnswer) {
        helper.emplace(socketPath, loop);
        // Only the version question is scripted; any other method keeps the helper's default
        // answers.
        helper->override(HelperMethod::protocolVersion, GetParam().versionAnswer);
    }
    create();
    settle();
    // A hung helper is given up after the call timeout.
    timer.advance(kCallTimeout);
    // A second settle lets whatever the timeout triggered run to its end before the checks.
    settle();

    EXPECT_EQ(status(), GetParam().expected);
    // The session's last update carries the same status, with its second field false.
    EXPECT_EQ(session->last(), (FakeSession::Update{GetParam().expected, false}));
    // Compared with the case's flag, so this checks both that the error is logged and that it is
    // not.
    EXPECT_EQ(logged(LogLevel::error, "Helper injoignable : "), GetParam().logsUnreachable);
}

// The generator turns the case names into test names, for example
// Cases/ClosedLidHelperAnswers.decideTheStatusOfAnEnabledHelper/Hangs.
INSTANTIATE_TEST_SUITE_P(Cases, ClosedLidHelperAnswers, ::testing::ValuesIn(kHelperCases),
                         [](const auto& info) { return std::string{info.param.name}; });

struct SetupCase {
    const char* name;
    friend void PrintTo(const SetupCase& value, std::ostream* out) { *out << value.name; }
    bool hasLid;
    bool installedBuild;
    HelperRegistrationState registered;
    HelperStatus expected;
};

// The order of the checks shows in the cases. A missing lid wins over a build tree
// (NoLidInABuildTree gives noBuiltInDisplay), and a build tree wins over the unit's state, which
// decides only once both pass.
const SetupCase kSetupCases[] = {
    {"NoLid", false, true, HelperRegistrationState::enabled,
     HelperStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay)},
    {"NoLidInABuildTree", false, false, HelperRegistrationState::enabled,
     HelperStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay)},
    {"BuildTree", true, false, HelperRegistrationState::enabled,
     HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild)},
    {"UnitNotEnabled", true, true, HelperRegistrationState::notRegistered,
     HelperStatus::notInstalled()},
    {"UnitInAnotherState", true, true, HelperRegistrationState::other, HelperStatus::failed()},
    {"UnitEnabled", true, true, HelperRegistrationState::enabled, HelperStatus::ready()},
};

class ClosedLidSetup : public ClosedLidControllerFixture,
                       public ::testing::WithParamInterface<SetupCase> {};

TEST_P(ClosedLidSetup, decidesTheStatusWithoutAskingAHelperItNeedNotReach) {
    // A helper listens in every case, so a connection count of zero proves the controller chose
    // not to connect rather than failing to.
    ScriptedHelper helper{socketPath, loop};
    registration->state = GetParam().registered;
    create(GetParam().hasLid, GetParam().installedBuild);
    settle();

    EXPECT_EQ(status(), GetParam().expected);
    const bool reachesHelper = GetParam().expected == HelperStatus::ready();
    // Only the ready case connects, and only once. Every other status is settled without touching
    // the socket.
    EXPECT_EQ(helper.connections(), reachesHelper ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedLidSetup, ::testing::ValuesIn(kSetupCases),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST_F(ClosedLidControllerFixture, aSocketNotServedByTheExpectedUserIsNeverTrusted) {
    ScriptedHelper helper{socketPath, loop};
    // The expected user is one above the test's own uid, while the scripted helper runs in this
    // process. An empty request list shows that nothing was sent before the connection was
    // rejected.
    create(true, true, ::getuid() + 1);
    settle();

    EXPECT_EQ(status(), HelperStatus::failed());
    EXPECT_TRUE(helper.requests.empty());
    EXPECT_TRUE(logged(LogLevel::error, "Helper injoignable : "));
}

TEST_F(ClosedLidControllerFixture, registeringAwaitsTheApprovalThenPingsTheHelper) {
    ScriptedHelper helper{socketPath, loop};
    registration->state = HelperRegistrationState::notRegistered;
    create();
    settle();
    ASSERT_EQ(status(), HelperStatus::notInstalled());

    // Two installs and opening the settings still register only once, as the count of 1 below
    // shows.
    controller->install();
    controller->install();
    controller->openLoginItemsSettings();
    settle();
    EXPECT_EQ(status(), HelperStatus::awaitingApproval());
    EXPECT_EQ(registration->registrations, 1);

    // The state is switched to enabled before the answer, so the refresh that follows the approval
    // reads enabled. An empty error means the registration succeeded.
    registration->state = HelperRegistrationState::enabled;
    registration->answerRegistration(std::nullopt);
    settle();
    EXPECT_EQ(status(), HelperStatus::ready());
    // One version question in all: none was asked while the helper was notInstalled or awaiting
    // approval.
    EXPECT_EQ(helper.count(HelperMethod::protocolVersion), 1);
}

TEST_F(ClosedLidControllerFixture, aRefusedRegistrationIsLoggedAndTheStatusRefreshed) {
    registration->state = HelperRegistrationState::notRegistered;
    create();
    settle();
    controller->install();
    // A text answer is a refusal. It is logged at notice level rather than as an error, and the
    // state is read again, giving notInstalled.
    registration->answerRegistration("Authentication canceled");
    settle();

    EXPECT_EQ(status(), HelperStatus::notInstalled());
    EXPECT_TRUE(logged(LogLevel::notice, "Enregistrement du helper : Authentication canceled"));
}

TEST_F(ClosedLidControllerFixture, anUnsupportedBuildStillRegistersButStaysUnsupported) {
    // Arguments are hasLid true and installedBuild false: a lid, but a build tree.
    create(true, false);
    settle();
    controller->install();
    registration->answerRegistration(std::nullopt);
    settle();

    EXPECT_EQ(registration->registrations, 1);
    EXPECT_EQ(status(), HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild));
}

TEST_F(ClosedLidControllerFixture, aVersionMismatchIsCheckedAgainLaterWithoutAnyoneAsking) {
    ScriptedHelper helper{socketPath, loop};
    // Captured by reference, so the change to 2 below is what the same override answers at the
    // next check.
    int version = 3;
    helper.override(HelperMethod::protocolVersion, [&](const HelperRequest& request) {
        return Answer::raw(replyLine(request.id, std::to_string(version)));
    });
    create();
    settle();
    ASSERT_EQ(status(), HelperStatus::failed());

    version = 2;
    // One second short of the delay nothing is asked again, and the status stays failed. The last
    // second reaches the delay, and the re-check finds version 2.
    timer.advance(ClosedLidController::kVersionRecheckDelay - Seconds{1});
    settle();
    EXPECT_EQ(status(), HelperStatus::failed());
    timer.advance(Seconds{1});
    settle();
    EXPECT_EQ(status(), HelperStatus::ready());
}

// Every opening of the panel refreshes; a mismatching helper must not gain one more self-renewing
// re-check per opening.
TEST_F(ClosedLidControllerFixture, panelOpeningsKeepOneVersionRecheckPending) {
    ScriptedHelper helper{socketPath, loop};
    helper.override(HelperMethod::protocolVersion, [](const HelperRequest& request) {
        return Answer::raw(replyLine(request.id, "3"));
    });
    create();
    settle();
    for (int opening = 0; opening < 3; ++opening) {
        controller->refreshStatus();
        settle();
    }
    // 4 is the check made on creation plus one for each of the three refreshes.
    ASSERT_EQ(helper.count(HelperMethod::protocolVersion), 4);

    timer.advance(ClosedLidController::kVersionRecheckDelay);
    settle();
    // One delay later there is exactly one more question, not one per refresh, so only one
    // re-check was pending.
    EXPECT_EQ(helper.count(HelperMethod::protocolVersion), 5);
    timer.advance(ClosedLidController::kVersionRecheckDelay);
    settle();
    // The pending re-check renews itself: a second delay brings a sixth question.
    EXPECT_EQ(helper.count(HelperMethod::protocolVersion), 6);
}

// Connections replaced while something of the old one is still to come.
class ClosedLidReconnectTest : public ClosedLidControllerFixture {
protected:
    // A retry drops the connection; the sleep that follows goes through the new one, to a helper
    // still ready, and is not done a second time without it.
    void sleepThroughANewConnection(ScriptedHelper& helper) {
        controller->retry();
        // Called before any settle, so the invalidation of the dropped connection is still pending
        // when the sleep is asked for.
        controller->sleepNow();
        settle();
        EXPECT_EQ(helper.count(HelperMethod::sleepNow), 1);
        // No fallback sleep through the sleeper: the request went to the helper alone.
        EXPECT_EQ(sleeper->sleeps, 0);
        EXPECT_EQ(status(), HelperStatus::ready());
        EXPECT_EQ(helper.connections(), 2);
    }
};

// "Try Again" drops the connection while its invalidation is still on its way; a call made
// meanwhile opens the next connection, which the late invalidation must leave alone.
TEST_F(ClosedLidReconnectTest, aLateInvalidationLeavesTheNewConnectionInPlace) {
    ScriptedHelper helper{socketPath, loop};
    create();
    settle();
    ASSERT_EQ(status(), HelperStatus::ready());

    sleepThroughANewConnection(helper);

    // A second sleep reuses the second connection, which the late invalidation left in place, so
    // the connection count stays at 2.
    controller->sleepNow();
    settle();
    EXPECT_EQ(helper.count(HelperMethod::sleepNow), 2);
    EXPECT_EQ(helper.connections(), 2);
}

// The same for the error of a call still pending on the dropped connection.
TEST_F(ClosedLidReconnectTest, aLateErrorOfTheDroppedConnectionLeavesTheNewOneInPlace) {
    ScriptedHelper helper{socketPath, loop};
    // The enable request is never answered, so it is still pending on the first connection when
    // retry drops it.
    helper.override(HelperMethod::enableClosedLid,
                    [](const HelperRequest&) { return Answer::deferred(); });
    create();
    settle();
    // Wanting the override is what sends the first enableClosedLid.
    session->want(true);
    settle();
    ASSERT_EQ(helper.count(HelperMethod::enableClosedLid), 1);

    sleepThroughANewConnection(helper);
}

TEST_F(ClosedLidControllerFixture, retryWithoutAConnectionOnlyRefreshes) {
    registration->state = HelperRegistrationState::notRegistered;
    create();
    settle();
    // Changed after creation, so only retry's refresh can read other. No connection was ever
    // opened under notRegistered, so nothing can be logged as unreachable.
    registration->state = HelperRegistrationState::other;
    controller->retry();
    settle();
    EXPECT_EQ(status(), HelperStatus::failed());
    EXPECT_FALSE(logged(LogLevel::error, "Helper injoignable : "));
}

} // namespace
} // namespace tarnel::closedlid_test
