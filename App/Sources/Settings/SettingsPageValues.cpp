/*
 * Turns a checklist cell's strings and tint into the QString and view values QML reads.
 */
#include "Settings/SettingsPageValues.h"

namespace tarnel {

SettingsChecklistCellValue settingsChecklistCell(const ChecklistCell& cell) {
    return {.title = qtText(cell.title),
            .systemImage = qtText(cell.systemImage),
            .tint = viewTint(cell.tint),
            .accessibilityLabel = qtText(cell.accessibilityLabel)};
}

} // namespace tarnel
