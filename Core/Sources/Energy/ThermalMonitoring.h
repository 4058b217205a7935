// The thermal state as the session engine sees it: the current level and a callback after each
// change. The application's thermal monitor implements it; tests use a fake. A monitor that learns
// of changes only by reading the system again is told when the level matters (a session runs, so
// the heat guard acts) and asked for a fresh reading where a decision needs one.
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

    // Reads the system again now, calling `onChange` when the level changed. Nothing to do for a
    // monitor that the system tells of every change.
    virtual void refresh() {}
    // Whether later changes must be noticed (a session runs); a monitor that has to poll for them
    // polls only while this is on, and leaves the machine alone otherwise.
    virtual void setNeeded(bool needed) { (void)needed; }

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
