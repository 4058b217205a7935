/*
 * Checks that AgentEvent writes itself as one JSON line and reads such lines back. Golden lines
 * pin the exact text and member order, a round-trip loop checks that wireLine output parses back
 * to an equal event, and a parameterized table lists the hand-written lines fromWireLine accepts
 * and the ones it rejects with nullopt.
 */
#include "AgentLine/AgentEvent.h"

#include <gtest/gtest.h>
#include <string>

namespace tarnel {
namespace {

// 15 January 2026, 10:30:00 UTC.
const Date kJanuaryFifteenth = dateFromUnixSeconds(1'768'473'000.0);

// The golden text orders members agent, sessionID, cwd, signal, date, escapes every slash as \/,
// and writes the date as reference seconds, so 1,768,473,000 Unix seconds print as 790165800,
// which is 978,307,200 less.
TEST(AgentEventWireTest, GoldenLines) {
    const AgentEvent withCwd{AgentKind::codex, "019e-5a3c", "/Users/me/project",
                             AgentSignal::waitingForApproval, kJanuaryFifteenth};
    EXPECT_EQ(withCwd.wireLine(),
              R"({"agent":"codex","sessionID":"019e-5a3c","cwd":"\/Users\/me\/project",)"
              R"("signal":"waitingForApproval","date":790165800})"
              "\n");

    // A nullopt cwd leaves the member out instead of writing null, and the extra quarter second
    // shows up as a fractional date, 790165800.25.
    const AgentEvent withoutCwd{AgentKind::claudeCode, "a\"b", std::nullopt, AgentSignal::finished,
                                kJanuaryFifteenth + Seconds{0.25}};
    EXPECT_EQ(withoutCwd.wireLine(),
              R"({"agent":"claude","sessionID":"a\"b","signal":"finished","date":790165800.25})"
              "\n");
}

TEST(AgentEventWireTest, LinesReadBackAsTheSameEvent) {
    for (const AgentEvent& event : {
             // The cwd ends in a raw newline and holds non-ASCII bytes, so the single trailing
             // newline checked below only holds if the inner one is escaped.
             AgentEvent{AgentKind::codex, "s/1", "/tmp/\xC3\xA9\n", AgentSignal::sessionStarted,
                        kJanuaryFifteenth + Seconds{0.123456}},
             AgentEvent{AgentKind::claudeCode, "", std::nullopt, AgentSignal::sessionEnded,
                        kJanuaryFifteenth},
         }) {
        const std::string line = event.wireLine();
        ASSERT_TRUE(line.ends_with('\n'));
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line only";
        EXPECT_EQ(line.find(' '), std::string::npos);
        // fromWireLine takes the line without its trailing newline.
        EXPECT_EQ(AgentEvent::fromWireLine(std::string_view{line}.substr(0, line.size() - 1)),
                  event);
    }
}

struct ReadCase {
    std::string name;
    std::string line;
    std::optional<AgentEvent> event;
};

class AgentEventWireReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(AgentEventWireReadTest, Reads) {
    EXPECT_EQ(AgentEvent::fromWireLine(GetParam().line), GetParam().event);
}

// Matches the date 790165800 written in the read cases below, so accepted lines compare equal to
// events built by event().
const Date kDate = dateFromReferenceSeconds(790'165'800);
AgentEvent event(std::optional<std::string> cwd, std::string sessionID = "s") {
    return AgentEvent{AgentKind::claudeCode, std::move(sessionID), std::move(cwd),
                      AgentSignal::working, kDate};
}

// Accepted: members in any order, cwd absent or null, \/ in strings, the date in exponent form
// (7.901658E8), extra members, an empty session. Rejected: agent or signal names in another letter
// case, a missing or quoted date, a date beyond double range, a missing or numeric session, a
// numeric cwd, an array, and text that is not JSON.
INSTANTIATE_TEST_SUITE_P(
    Records, AgentEventWireReadTest,
    testing::Values(
        ReadCase{"NoCwd",
                 R"({"agent":"claude","sessionID":"s","signal":"working","date":790165800})",
                 event(std::nullopt)},
        ReadCase{
            "NullCwd",
            R"({"agent":"claude","sessionID":"s","cwd":null,"signal":"working","date":790165800})",
            event(std::nullopt)},
        ReadCase{
            "EscapedSlashes",
            R"({"date":7.901658E8,"signal":"working","cwd":"\/a/b","sessionID":"s","agent":"claude"})",
            event("/a/b")},
        ReadCase{
            "ExtraMembers",
            R"({"agent":"claude","sessionID":"s","signal":"working","date":790165800,"x":[1]})",
            event(std::nullopt)},
        ReadCase{"EmptySession",
                 R"({"agent":"claude","sessionID":"","signal":"working","date":790165800})",
                 event(std::nullopt, "")},
        ReadCase{"CapitalAgent",
                 R"({"agent":"Claude","sessionID":"s","signal":"working","date":790165800})",
                 std::nullopt},
        ReadCase{"NoDate", R"({"agent":"claude","sessionID":"s","signal":"working"})",
                 std::nullopt},
        ReadCase{"DateAsText",
                 R"({"agent":"claude","sessionID":"s","signal":"working","date":"790165800"})",
                 std::nullopt},
        ReadCase{"DateOutOfRange",
                 R"({"agent":"claude","sessionID":"s","signal":"working","date":1e999})",
                 std::nullopt},
        ReadCase{"UnknownSignal",
                 R"({"agent":"claude","sessionID":"s","signal":"Working","date":790165800})",
                 std::nullopt},
        ReadCase{"NoSession", R"({"agent":"claude","signal":"working","date":790165800})",
                 std::nullopt},
        ReadCase{"SessionNumber",
                 R"({"agent":"claude","sessionID":1,"signal":"working","date":790165800})",
                 std::nullopt},
        ReadCase{
            "CwdNumber",
            R"({"agent":"claude","sessionID":"s","cwd":1,"signal":"working","date":790165800})",
            std::nullopt},
        ReadCase{"NotAnObject", R"(["claude","s","working",790165800])", std::nullopt},
        ReadCase{"NotJSON", "agent=claude", std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
