/*
 * Checks that dispatchHelperRequest routes each decoded request to the matching
 * HelperSocketProtocol operation and holds back the answer until that operation calls its reply.
 * When it does, exactly one line carrying the request's id goes out through the send callback.
 * DeferringHelper records each operation's name and keeps its reply callback in a slot per reply
 * kind, so a test decides when each answer arrives and with what value. The fixture's dispatch
 * appends every sent line to sent, in the order the answers were given.
 */
#include "HelperWireCodec.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using Text = std::optional<std::string>;

// Keeps every reply callback so a test can answer later, as the daemon does from its main loop.
class DeferringHelper final : public HelperSocketProtocol {
public:
    std::vector<std::string> calls;
    IntegerReply versionReply;
    TextReply textReply;
    BooleanReply booleanReply;

    void protocolVersion(IntegerReply reply) override {
        keep("protocolVersion", versionReply, reply);
    }
    void enableClosedLid(TextReply reply) override { keep("enableClosedLid", textReply, reply); }
    void restoreSleep(TextReply reply) override { keep("restoreSleep", textReply, reply); }
    void heartbeat(BooleanReply reply) override { keep("heartbeat", booleanReply, reply); }
    void sleepNow(TextReply reply) override { keep("sleepNow", textReply, reply); }
    void shutDown(TextReply reply) override { keep("shutDown", textReply, reply); }

private:
    template <typename Reply>
    void keep(std::string name, Reply& slot, Reply& reply) {
        calls.push_back(std::move(name));
        slot = std::move(reply);
    }
};

class HelperDispatchTest : public testing::Test {
protected:
    DeferringHelper helper;
    std::vector<std::string> sent;

    // The lambda captures this, so the lines land in sent even when a stored reply is invoked long
    // after dispatch returned.
    void dispatch(std::int64_t id, HelperMethod method) {
        dispatchHelperRequest(HelperRequest{id, method}, helper,
                              [this](std::string line) { sent.push_back(std::move(line)); });
    }
};

TEST_F(HelperDispatchTest, EachMethodReachesItsOperationAndAnswersWithItsId) {
    struct Case {
        HelperMethod method;
        const char* operation;
        std::function<void(DeferringHelper&)> answer;
        std::string line;
    };
    const std::vector<Case> cases = {
        {HelperMethod::protocolVersion, "protocolVersion",
         [](DeferringHelper& h) { h.versionReply(2); }, "{\"id\":10,\"reply\":2}\n"},
        {HelperMethod::enableClosedLid, "enableClosedLid",
         [](DeferringHelper& h) { h.textReply(Text{}); }, "{\"id\":11,\"reply\":null}\n"},
        {HelperMethod::restoreSleep, "restoreSleep",
         [](DeferringHelper& h) { h.textReply(Text{""}); }, "{\"id\":12,\"reply\":\"\"}\n"},
        {HelperMethod::heartbeat, "heartbeat", [](DeferringHelper& h) { h.booleanReply(false); },
         "{\"id\":13,\"reply\":false}\n"},
        {HelperMethod::sleepNow, "sleepNow",
         [](DeferringHelper& h) { h.textReply(Text{"restore failed"}); },
         "{\"id\":14,\"reply\":\"restore failed\"}\n"},
        {HelperMethod::shutDown, "shutDown", [](DeferringHelper& h) { h.textReply(Text{}); },
         "{\"id\":15,\"reply\":null}\n"},
    };
    // Ids run from 10 to 15 across the six cases, which is why each expected line carries the id
    // of its position, e.g. the fourth case, heartbeat, answers with "id":13.
    std::int64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Cleared for each case so the final comparison sees only the one line the current answer
        // produced.
        sent.clear();
        dispatch(id++, c.method);
        EXPECT_EQ(helper.calls.back(), c.operation);
        EXPECT_TRUE(sent.empty()) << "nothing goes out before the operation answers";
        // Text replies cover all three shapes here: absent (null), empty ("") and non-empty.
        // Integer and boolean answers also pass through as JSON literals.
        c.answer(helper);
        EXPECT_EQ(sent, std::vector<std::string>{c.line});
    }
}

// Answers may come back in another order than the calls; each keeps its own id.
TEST_F(HelperDispatchTest, LaterAnswerKeepsItsOwnId) {
    dispatch(1, HelperMethod::enableClosedLid);
    // Copied before the second dispatch replaces the textReply slot. The second request is then
    // answered first, so sent follows the order of the answers, not of the requests.
    HelperSocketProtocol::TextReply first = helper.textReply;
    dispatch(2, HelperMethod::restoreSleep);
    helper.textReply(Text{});
    first(Text{"busy"});
    EXPECT_EQ(sent, (std::vector<std::string>{"{\"id\":2,\"reply\":null}\n",
                                              "{\"id\":1,\"reply\":\"busy\"}\n"}));
}

} // namespace
} // namespace tarnel
