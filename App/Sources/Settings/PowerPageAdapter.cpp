/*
 * Builds the Battery & Power page's value from the stored energy policy and turns its switches and
 * stepper buttons into settings writes. Reads go through the coordinator's current settings; every
 * write goes through writeSettings, which replaces the whole settings value. The steppers' next
 * values come from power_page, so the bounds live in one place and a button at its bound writes
 * nothing.
 */
#include "Settings/PowerPageAdapter.h"

#include "Model/AppModel.h"
#include "Settings/SettingsPageParts.h"
#include "Settings/SettingsPages.h"
#include "Texts/Settings.h"

namespace tarnel {

PowerPageAdapter::PowerPageAdapter(AppModel& model, const Format& format, QObject* parent)
    : ViewAdapter(parent), model_(model), format_(format) {
    refresh();
}

bool PowerPageAdapter::update() {
    // All page fields are read from this one policy snapshot, so the switches and steppers agree.
    const EnergyPolicy& energy = model_.coordinator().settings().energy;
    PowerPageValue page;
    page.requiresCharger = energy.requiresACPower;
    page.stopsOnLowBattery = energy.stopsOnLowBattery;
    page.limitsBatteryTime = energy.batteryTimeLimit.has_value();
    page.chargerFooter = qtText(texts::kChargerFooter);
    page.batteryFooter = qtText(texts::kBatteryFooter);
    // While a switch is off its stepper keeps its default, empty value, so a change to the hidden
    // value alone does not make the page differ.
    if (energy.stopsOnLowBattery) {
        page.hasThreshold = true;
        page.threshold = stepperValue(power_page::threshold(energy.lowBatteryThreshold));
    }
    if (energy.batteryTimeLimit) {
        page.hasTimeLimit = true;
        page.timeLimit =
            stepperValue(power_page::batteryTimeLimit(*energy.batteryTimeLimit, format_));
    }
    return keep(view_, page);
}

void PowerPageAdapter::setRequiresCharger(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.energy.requiresACPower = on; });
}
void PowerPageAdapter::setStopsOnLowBattery(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.energy.stopsOnLowBattery = on; });
}
// Steps from the stored value, not from the page's text. At 80 % the plus has no next value, so
// nothing is written.
void PowerPageAdapter::stepThreshold(bool up) {
    const auto state =
        power_page::threshold(model_.coordinator().settings().energy.lowBatteryThreshold);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        // writeSettings calls the change before returning, so capturing next by reference holds.
        writeSettings(model_, [&](SessionSettings& s) { s.energy.lowBatteryThreshold = *next; });
    }
}
void PowerPageAdapter::setLimitsBatteryTime(bool on) {
    writeSettings(model_, [on](SessionSettings& s) {
        // Switching on always starts at one hour, not at a limit used before.
        s.energy.batteryTimeLimit =
            on ? std::optional{power_page::kTimeLimitWhenSwitchedOn} : std::nullopt;
    });
}
void PowerPageAdapter::stepBatteryTimeLimit(bool up) {
    const auto limit = model_.coordinator().settings().energy.batteryTimeLimit;
    // With the limit off there is no stepper to move.
    if (!limit) {
        return;
    }
    const auto state = power_page::batteryTimeLimit(*limit, format_);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.energy.batteryTimeLimit = *next; });
    }
}

} // namespace tarnel
