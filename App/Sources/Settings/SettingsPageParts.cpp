/*
 * Helpers the page adapters share: turning stepper texts and button states into QML's value, and
 * writing a changed copy of the session settings.
 */
#include "Settings/SettingsPageParts.h"

#include "Model/AppModel.h"

namespace tarnel {

SettingsStepperValue stepperValue(const std::string& value, const std::string& spoken,
                                  bool canDecrement, bool canIncrement) {
    return {.value = qtText(value),
            .spokenValue = qtText(spoken),
            .canDecrement = canDecrement,
            .canIncrement = canIncrement};
}

void writeSettings(AppModel& model, const std::function<void(SessionSettings&)>& change) {
    // Copies all current settings so the change only edits its own fields and everything else is
    // written back as it was.
    SessionSettings settings = model.coordinator().settings();
    change(settings);
    model.updateSettings(settings);
}

} // namespace tarnel
