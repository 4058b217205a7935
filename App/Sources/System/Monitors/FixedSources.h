// Stand-ins with constant behaviour for the system's readings and timers, so that a model can be
// built without them: a power source and a thermal state that never change, and a deadline
// scheduler whose timers never fire.
#pragma once

#include "Energy/PowerSourceMonitoring.h"
#include "Energy/ThermalMonitoring.h"
#include "Time/DeadlineScheduling.h"

#include <memory>

namespace tarnel {

class FixedPowerSource final : public PowerSourceMonitoring {
public:
    explicit FixedPowerSource(PowerSnapshot snapshot) : snapshot_(snapshot) {}
    PowerSnapshot snapshot() const override { return snapshot_; }

private:
    PowerSnapshot snapshot_;
};

class FixedThermal final : public ThermalMonitoring {
public:
    explicit FixedThermal(ThermalLevel level) : level_(level) {}
    ThermalLevel level() const override { return level_; }

private:
    ThermalLevel level_;
};

class InertScheduler final : public DeadlineScheduling {
public:
    std::shared_ptr<ScheduledDeadline> schedule(Date, std::function<void()>) override {
        return std::make_shared<Token>();
    }

private:
    class Token final : public ScheduledDeadline {
    public:
        void cancel() override {}
    };
};

} // namespace tarnel
