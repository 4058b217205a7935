// An end condition that records how it is driven and answers what the test tells it to.
#pragma once

#include "Session/SessionEndCondition.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnel::test {

class FakeEndCondition final : public SessionEndCondition {
public:
    void sessionDidBegin(Date at) override {
        calls.push_back("begin");
        begunAt = at;
        hadListenerAtBegin = static_cast<bool>(onChange());
    }
    std::optional<EndReason> evaluate(Date at) override {
        calls.push_back("evaluate");
        evaluatedAt.push_back(at);
        return verdict;
    }
    std::optional<Date> nextDeadline(Date /*after*/) override { return deadline; }
    void sessionDidEnd() override {
        calls.push_back("end");
        hadListenerAtEnd = static_cast<bool>(onChange());
        if (onSessionDidEnd) {
            onSessionDidEnd();
        }
    }

    // As the real condition does when its verdict may have changed.
    void signalChange() { notifyChange(); }

    std::optional<EndReason> verdict;
    std::optional<Date> deadline;
    std::function<void()> onSessionDidEnd;

    std::vector<std::string> calls;
    std::optional<Date> begunAt;
    std::vector<Date> evaluatedAt;
    bool hadListenerAtBegin = false;
    bool hadListenerAtEnd = true;
};

} // namespace tarnel::test
