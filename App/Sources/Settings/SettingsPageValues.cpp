#include "Settings/SettingsPageValues.h"

#include "Panel/Adapters/ViewModelAdapter.h"

namespace tarnel {

SettingsTint::Value settingsTint(Tint tint) {
    switch (tint) {
    case Tint::none:
        return SettingsTint::None;
    case Tint::statusWarning:
        return SettingsTint::StatusWarning;
    case Tint::statusActive:
        return SettingsTint::StatusActive;
    case Tint::textSecondary:
        return SettingsTint::TextSecondary;
    }
    return SettingsTint::None;
}

SettingsChecklistCellValue settingsChecklistCell(const ChecklistCell& cell) {
    return {.title = qtText(cell.title),
            .systemImage = qtText(cell.systemImage),
            .tint = settingsTint(cell.tint),
            .accessibilityLabel = qtText(cell.accessibilityLabel)};
}

} // namespace tarnel
