// The thermal state as the session engine sees it: the current level and a callback after each
// change. The application's thermal monitor implements it; tests use a fake.
#pragma once

#include "Energy/ThermalLevel.h"

#include <functional>
#include <utility>

namespace tarnel {

class ThermalMonitoring {
public:
    using ChangeHandler = std::function<void(ThermalLevel)>;

    virtual ~ThermalMonitoring() = default;

    virtual ThermalLevel level() const = 0;

    // The one listener, called on the main thread after the thermal state changed; setting one
    // replaces the previous, an absent one means nobody listens.
    const ChangeHandler& onChange() const { return onChange_; }
    void setOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

protected:
    // Copied before the call: the listener may replace itself.
    void notifyChange(ThermalLevel level) const {
        if (auto handler = onChange_) {
            handler(level);
        }
    }

private:
    ChangeHandler onChange_;
};

} // namespace tarnel
