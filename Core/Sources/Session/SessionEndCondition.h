// A rule beside the session machine that can end the running session (the agents being done).
// The coordinator holds one for the length of a session: it begins it, asks it for a verdict and a
// deadline at each re-evaluation, and tells it when the session ended.
#pragma once

#include "Session/EndReason.h"
#include "Time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarnel {

// Create implementations with `std::make_shared`: a change may end the session, and the coordinator
// then releases the condition from inside `notifyChange`, which keeps it alive until it returns.
class SessionEndCondition : public std::enable_shared_from_this<SessionEndCondition> {
public:
    using ChangeHandler = std::function<void()>;

    virtual ~SessionEndCondition() = default;

    // The one listener, told whenever the verdict or the next deadline may have changed.
    const ChangeHandler& onChange() const { return onChange_; }
    void setOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

    // The watched session started at `at`.
    virtual void sessionDidBegin(Date /*at*/) {}
    // The reason to end the session now, or none to let it go on.
    virtual std::optional<EndReason> evaluate(Date at) = 0;
    // A date after `after` at which to be evaluated again without a change being signalled.
    virtual std::optional<Date> nextDeadline(Date /*after*/) { return std::nullopt; }
    // The session ended; the condition is not consulted any more.
    virtual void sessionDidEnd() {}

protected:
    // Calls the listener. It may end the session, which clears the listener and releases this
    // condition: the condition stays alive until this returns, but a caller that goes on using its
    // members afterwards must hold a reference to itself.
    void notifyChange() {
        const auto keepAlive = weak_from_this().lock();
        if (auto handler = onChange_) {
            handler();
        }
    }

private:
    ChangeHandler onChange_;
};

} // namespace tarnel
