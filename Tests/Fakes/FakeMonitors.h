// Power and thermal monitors whose readings a test sets by hand; `change` announces a new reading
// the way the real monitors do.
#pragma once

#include "Energy/PowerSourceMonitoring.h"
#include "Energy/ThermalMonitoring.h"

namespace tarnel::test {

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

// Also stands for a monitor that has to poll: `heat` changes the system's level without a word,
// which only a `refresh` finds; `needed` is what the engine last said.
class FakeThermalMonitor final : public ThermalMonitoring {
public:
    explicit FakeThermalMonitor(ThermalLevel initial = ThermalLevel::nominal)
        : current_(initial), system_(initial) {}
    ThermalLevel level() const override { return current_; }
    void change(ThermalLevel level) {
        system_ = level;
        current_ = level;
        notifyChange(level);
    }
    void heat(ThermalLevel level) { system_ = level; }
    void refresh() override {
        ++refreshes;
        if (system_ != current_) {
            change(system_);
        }
    }
    void setNeeded(bool on) override { needed = on; }

    bool needed = false;
    int refreshes = 0;

private:
    ThermalLevel current_;
    ThermalLevel system_;
};

} // namespace tarnel::test
