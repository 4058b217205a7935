/*
 * Builds the Closed Lid page's view value from the model's closed-lid status, the coordinator's
 * checklist and the settings, and carries out the page's one action button. The button's title and
 * the call made when it is pressed both come from `closed_lid_page::action`, so they match as long
 * as the status has not changed in between.
 */
#include "Settings/ClosedLidPageAdapter.h"

#include "Model/AppModel.h"
#include "Panel/Views/ClosedLidCard.h"
#include "Settings/SettingsPageParts.h"
#include "Settings/SettingsPages.h"
#include "System/ClosedLid/ClosedLidControlling.h"
#include "Texts/Settings.h"

#include <QVariantList>
#include <utility>

namespace tarnel {

ClosedLidPageAdapter::ClosedLidPageAdapter(AppModel& model, const Format& format,
                                           std::string appName, QObject* parent)
    : ViewAdapter(parent), model_(model), format_(format), appName_(std::move(appName)) {
    refresh();
}

bool ClosedLidPageAdapter::update() {
    const ClosedLidStatus status = model_.closedLidStatus();
    const auto action = closed_lid_page::action(status);
    QList<ChecklistCellValue> checklist;
    // The checklist is only gathered when the status shows it; otherwise the list stays empty.
    if (closed_lid_page::showsChecklist(status)) {
        for (const ChecklistCell& cell :
             checklistCells(model_.coordinator().closedLidChecklist())) {
            checklist.append(checklistCellValue(cell));
        }
    }
    return keep(
        view_,
        ClosedLidPageValue{
            .status = qtText(closed_lid_page::statusLabel(status)),
            .actionTitle = qtText(closed_lid_page::actionTitle(action)),
            .actionIsPrimary = closed_lid_page::actionIsPrimary(action),
            .showsChecklist = closed_lid_page::showsChecklist(status),
            .checklist = checklist,
            .componentFooter = qtText(texts::componentFooter(appName_)),
            .onBatteryFooter = qtText(texts::kOnBatteryFooter),
            .continuesOnBattery = model_.coordinator().settings().closedLid.continuesOnBattery,
            .continuousLimit = qtText(format_.duration(ClosedLidPolicy::maximumContinuousDuration)),
            .always = qtText(texts::kAlways)});
}

// Without a controller, pressing the button does nothing.
void ClosedLidPageAdapter::runClosedLidAction() {
    ClosedLidControlling* controller = model_.closedLidController();
    if (controller == nullptr) {
        return;
    }
    // The action is worked out again from the current status when the button is pressed, not read
    // from `view_`.
    switch (closed_lid_page::action(model_.closedLidStatus())) {
    case closed_lid_page::Action::setUp:
        controller->install();
        break;
    case closed_lid_page::Action::openSystemSettings:
        controller->openLoginItemsSettings();
        break;
    case closed_lid_page::Action::tryAgain:
        controller->retry();
        break;
    // For `none` there is no action to run, so nothing is called.
    case closed_lid_page::Action::none:
        break;
    }
}
void ClosedLidPageAdapter::setContinuesOnBattery(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.closedLid.continuesOnBattery = on; });
}

} // namespace tarnel
