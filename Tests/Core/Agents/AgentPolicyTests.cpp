/*
 * Tests AgentPolicy, which holds a grace delay, whether waiting for approval counts as finished,
 * and an end action. End actions convert to and from exact raw text; the policy clamps its delay
 * only when asked for the effective value, decides which activities are busy, writes JSON with
 * members in a fixed order, and reads JSON strictly, rejecting the whole policy on any bad member.
 */
#include "Agents/AgentPolicy.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tarnel {
namespace {

// A text that fails to parse is itself a test failure, so each rejection checked below comes from
// AgentPolicy::fromJSON and not from the parser.
std::optional<AgentPolicy> policyFrom(std::string_view text) {
    const auto json = OrderedJSON::parse(text);
    EXPECT_TRUE(json.has_value()) << text;
    return json ? AgentPolicy::fromJSON(*json) : std::nullopt;
}

TEST(AgentEndActionTest, RawValuesMatchExactly) {
    // Every action's raw value reads back as that same action.
    for (const AgentEndAction action : allAgentEndActions) {
        EXPECT_EQ(agentEndActionFromRawValue(rawValue(action)), action);
    }
    EXPECT_EQ(rawValue(AgentEndAction::shutDown), "shutDown");
    EXPECT_EQ(agentEndActionFromRawValue("ShutDown"), std::nullopt);
    EXPECT_EQ(agentEndActionFromRawValue("shutdown"), std::nullopt);
    // Only a JSON string names an action; an integer gives none.
    EXPECT_EQ(agentEndActionFromJSON(OrderedJSON::integer(1)), std::nullopt);
}

TEST(AgentPolicyTest, DefaultsAndEffectiveGraceDelay) {
    const AgentPolicy policy;
    // Defaults: delay 120, waiting counts as finished, end action letSleep.
    EXPECT_EQ(policy, (AgentPolicy{120, true, AgentEndAction::letSleep}));
    struct Case {
        double stored;
        double effective;
    };
    // The effective delay is held within 0 to 900: -5 gives 0, 1000 gives 900, NaN gives 0, and
    // 0.5 or 900 pass through unchanged.
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{0.5, 0.5}, Case{900, 900}, Case{1000, 900},
                         Case{std::nan(""), 0}}) {
        EXPECT_EQ((AgentPolicy{c.stored, true, AgentEndAction::letSleep}).effectiveGraceDelay(),
                  c.effective)
            << c.stored;
    }
}

TEST(AgentPolicyTest, WaitingIsBusyOnlyWhenItDoesNotCountAsFinished) {
    AgentPolicy policy;
    // Idle is never busy and working always is; only waiting for approval depends on the flag.
    EXPECT_FALSE(policy.isBusy(AgentActivity::idle));
    EXPECT_TRUE(policy.isBusy(AgentActivity::working));
    EXPECT_FALSE(policy.isBusy(AgentActivity::waitingForApproval));
    policy.waitingCountsAsFinished = false;
    EXPECT_TRUE(policy.isBusy(AgentActivity::waitingForApproval));
    EXPECT_FALSE(policy.isBusy(AgentActivity::idle));
}

TEST(AgentPolicyTest, JSONFormRoundTrips) {
    const AgentPolicy policy{37.5, false, AgentEndAction::shutDown};
    // Members come out in a fixed order, and a whole-number delay prints as 120, with no fraction.
    EXPECT_EQ(policy.toJSON().compact(),
              R"({"graceDelay":37.5,"waitingCountsAsFinished":false,"endAction":"shutDown"})");
    EXPECT_EQ(AgentPolicy::fromJSON(policy.toJSON()), policy);
    EXPECT_EQ(AgentPolicy{}.toJSON().compact(),
              R"({"graceDelay":120,"waitingCountsAsFinished":true,"endAction":"letSleep"})");
}

TEST(AgentPolicyTest, ReadingAcceptsAnyOrderUnknownMembersAndUnclampedDelays) {
    // Reading ignores the unknown member "x" and keeps the stored delay unclamped, 2000 here and
    // -30 below; only effectiveGraceDelay clamps.
    EXPECT_EQ(policyFrom(R"({"x":1,"endAction":"sleepNow","graceDelay":2000,
                             "waitingCountsAsFinished":true})"),
              (AgentPolicy{2000, true, AgentEndAction::sleepNow}));
    EXPECT_EQ(policyFrom(R"({"endAction":"letSleep","graceDelay":-3e1,
                             "waitingCountsAsFinished":false})"),
              (AgentPolicy{-30, false, AgentEndAction::letSleep}));
}

TEST(AgentPolicyTest, AnyFaultRejectsTheWholePolicy) {
    // Each text has one fault: a missing member, an unknown or miscased action, a delay given as
    // text or beyond double range, a flag given as a number or null, or an array in place of an
    // object.
    for (const std::string text : {
             R"({"graceDelay":10,"waitingCountsAsFinished":true})",
             R"({"graceDelay":10,"waitingCountsAsFinished":true,"endAction":"hibernate"})",
             R"({"graceDelay":10,"waitingCountsAsFinished":true,"endAction":"LetSleep"})",
             R"({"graceDelay":"10","waitingCountsAsFinished":true,"endAction":"letSleep"})",
             R"({"graceDelay":1e400,"waitingCountsAsFinished":true,"endAction":"letSleep"})",
             R"({"graceDelay":10,"waitingCountsAsFinished":1,"endAction":"letSleep"})",
             R"({"graceDelay":10,"waitingCountsAsFinished":null,"endAction":"letSleep"})",
             R"({"waitingCountsAsFinished":true,"endAction":"letSleep"})",
             R"([10,true,"letSleep"])",
         }) {
        EXPECT_EQ(policyFrom(text), std::nullopt) << text;
    }
}

} // namespace
} // namespace tarnel
