// Turning the display off and lighting it again, and noticing when the screens came back on by
// themselves. The desktop's implementation is `DesktopDisplayPower`; tests use a fake.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <utility>

namespace tarnel {

class DisplayPower {
public:
    // Success, or the failure's description.
    using Done = std::function<void(std::expected<void, std::string>)>;

    virtual ~DisplayPower() = default;
    // Starts turning the display off without waiting for it; `done` says whether it was started.
    virtual void turnOff(Done done) = 0;
    // Declares user activity so that the display lights again.
    virtual void wake(Done done) = 0;

    void setOnScreensWake(std::function<void()> handler) { onScreensWake_ = std::move(handler); }

protected:
    void notifyScreensWake() const {
        if (auto handler = onScreensWake_) {
            handler();
        }
    }

private:
    std::function<void()> onScreensWake_;
};

} // namespace tarnel
