// Power and thermal monitors whose readings a test sets by hand; `change` announces a new reading
// the way the real monitors do.
#pragma once

#include "Energy/PowerSourceMonitoring.h"
#include "Energy/ThermalMonitoring.h"

namespace tarnel::testing {

class FakePowerSourceMonitor final : public PowerSourceMonitoring {
public:
    explicit FakePowerSourceMonitor(PowerSnapshot initial = PowerSnapshot::desktop)
        : current_(initial) {}
    PowerSnapshot snapshot() const override { return current_; }
    void change(PowerSnapshot snapshot) {
        current_ = snapshot;
        notifyChange(snapshot);
    }

private:
    PowerSnapshot current_;
};

class FakeThermalMonitor final : public ThermalMonitoring {
public:
    explicit FakeThermalMonitor(ThermalLevel initial = ThermalLevel::nominal) : current_(initial) {}
    ThermalLevel level() const override { return current_; }
    void change(ThermalLevel level) {
        current_ = level;
        notifyChange(level);
    }

private:
    ThermalLevel current_;
};

} // namespace tarnel::testing
