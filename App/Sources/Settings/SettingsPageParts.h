// What the settings pages' adapters share: a stepper's values for QML, and a write of the session
// settings through the model, which hands them to the coordinator and stores them.
#pragma once

#include "Panel/Adapters/ViewValues.h"
#include "Session/SessionSettings.h"
#include "Settings/SettingsPageValues.h"
#include "Settings/SettingsPages.h"

#include <functional>
#include <string>

namespace tarnel {

class AppModel;

SettingsStepperValue stepperValue(const std::string& value, const std::string& spoken,
                                  bool canDecrement, bool canIncrement);

template <typename Value>
SettingsStepperValue stepperValue(const StepperState<Value>& state) {
    return stepperValue(state.value, state.spokenValue, state.canDecrement(), state.canIncrement());
}

void writeSettings(AppModel& model, const std::function<void(SessionSettings&)>& change);

} // namespace tarnel
