/*
 * Tests the default behaviour of SessionEndCondition and how change listeners behave. A minimal
 * subclass checks that begin, nextDeadline, end and an unheard change all do nothing. A listener
 * may release the last owner during a change, and the object survives until change returns. Fake
 * power and thermal monitors let a listener clear itself mid-call.
 */
#include "FakeMonitors.h"
#include "Session/SessionEndCondition.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarnel {
namespace {

// Implements only what has no default.
class MinimalCondition final : public SessionEndCondition {
public:
    std::optional<EndReason> evaluate(Date) override { return std::nullopt; }
    void change() { notifyChange(); }
    // When set, the destructor increments this counter, so a test can see exactly when the object
    // dies.
    int* destroyed = nullptr;
    ~MinimalCondition() override {
        if (destroyed != nullptr) {
            ++*destroyed;
        }
    }
};

TEST(SessionEndConditionTest, defaultsBeginReportNoDeadlineAndEndQuietly) {
    auto condition = std::make_shared<MinimalCondition>();
    condition->sessionDidBegin(dateFromUnixSeconds(100));
    EXPECT_EQ(condition->nextDeadline(dateFromUnixSeconds(100)), std::nullopt);
    condition->sessionDidEnd();
    EXPECT_FALSE(condition->onChange());
    condition->change(); // nobody listens
}

TEST(SessionEndConditionTest, listenerMayReleaseTheConditionFromInsideTheChange) {
    int destroyed = 0;
    auto holder = std::make_shared<MinimalCondition>();
    holder->destroyed = &destroyed;
    // Keeps a raw pointer because the listener resets holder while change is still running.
    auto* condition = holder.get();
    int calls = 0;
    condition->setOnChange([&] {
        ++calls;
        holder->setOnChange(nullptr);
        holder.reset();
        EXPECT_EQ(destroyed, 0); // still alive until the change returns
    });
    condition->change();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(MonitoringTest, listenerMayReplaceItselfDuringTheCall) {
    test::FakePowerSourceMonitor power;
    test::FakeThermalMonitor thermal;
    std::vector<std::string> seen;
    power.setOnChange([&](const PowerSnapshot& snapshot) {
        seen.push_back(snapshot.isOnACPower ? "charger" : "battery");
        power.setOnChange(nullptr);
    });
    thermal.setOnChange([&](ThermalLevel) {
        seen.push_back("thermal");
        thermal.setOnChange(nullptr);
    });
    power.change(PowerSnapshot{false, 50});
    power.change(PowerSnapshot{true, 50});
    thermal.change(ThermalLevel::serious);
    thermal.change(ThermalLevel::nominal);
    // Each listener clears itself on its first call, so only the first power and thermal changes
    // are recorded, yet snapshot and level still hold the last values.
    EXPECT_EQ(seen, (std::vector<std::string>{"battery", "thermal"}));
    EXPECT_EQ(power.snapshot(), (PowerSnapshot{true, 50}));
    EXPECT_EQ(thermal.level(), ThermalLevel::nominal);
}

} // namespace
} // namespace tarnel
