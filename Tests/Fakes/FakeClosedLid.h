// A closed-lid controller that only counts what it is asked: setting up, refreshing, retrying and
// asking for approval change nothing, as when the system refuses or has not answered yet. Its
// helper is ready as `ready` says, never without it.
#pragma once

#include "System/ClosedLid/ClosedLidControlling.h"

#include <functional>
#include <memory>
#include <utility>

namespace tarnel::test {

class FakeClosedLid final : public ClosedLidControlling {
public:
    explicit FakeClosedLid(std::function<bool()> ready = {}) : ready_(std::move(ready)) {}

    void install() override { ++installs; }
    void refreshStatus() override { ++refreshes; }
    void retry() override { ++retries; }
    void openLoginItemsSettings() override { ++approvalRequests; }
    bool isHelperReady() const override { return ready_ && ready_(); }
    void sleepNow() override {}
    void shutDown() override {}
    void restoreBeforeQuit(Seconds) override {}
    void holdRestore(Seconds) override {}

    int installs = 0;
    int refreshes = 0;
    int retries = 0;
    int approvalRequests = 0;

private:
    std::function<bool()> ready_;
};

// One whose helper is always ready.
inline std::shared_ptr<FakeClosedLid> readyClosedLid() {
    return std::make_shared<FakeClosedLid>([] { return true; });
}

} // namespace tarnel::test
