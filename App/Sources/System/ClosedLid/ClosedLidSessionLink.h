// The session coordinator seen as the closed-lid controller's session: the requirement it follows
// and where the helper's status goes.
#pragma once

#include "Session/SessionCoordinator.h"
#include "System/ClosedLid/ClosedLidPorts.h"

#include <memory>

namespace tarnel {

class ClosedLidSessionLink final : public ClosedLidSession {
public:
    explicit ClosedLidSessionLink(std::shared_ptr<SessionCoordinator> coordinator)
        : coordinator_(std::move(coordinator)) {}

    bool wantsSystemSleepDisabled() const override {
        return coordinator_->requirements().disablesSystemSleep;
    }
    void updateHelper(HelperStatus status, bool lidSleepDisabled) override {
        coordinator_->updateHelper(status, lidSleepDisabled);
    }

private:
    std::shared_ptr<SessionCoordinator> coordinator_;
};

} // namespace tarnel
