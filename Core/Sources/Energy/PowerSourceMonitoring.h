// The power source as the session engine sees it: the current reading and a callback after each
// change. The application's power-source monitor implements it; tests use a fake.
#pragma once

#include "Energy/PowerSnapshot.h"

#include <functional>
#include <utility>

namespace tarnel {

class PowerSourceMonitoring {
public:
    using ChangeHandler = std::function<void(const PowerSnapshot&)>;

    virtual ~PowerSourceMonitoring() = default;

    virtual PowerSnapshot snapshot() const = 0;

    // The one listener, called on the main thread after the power source changed; setting one
    // replaces the previous, an absent one means nobody listens.
    const ChangeHandler& onChange() const { return onChange_; }
    void setOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

protected:
    // Copied before the call: the listener may replace itself.
    void notifyChange(const PowerSnapshot& snapshot) const {
        if (auto handler = onChange_) {
            handler(snapshot);
        }
    }

private:
    ChangeHandler onChange_;
};

} // namespace tarnel
