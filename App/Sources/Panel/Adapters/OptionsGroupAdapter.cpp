/*
 * Reads the options input once per update, builds the closed-lid card and the display row through
 * closedLidCard and displayRow, and flattens them into an OptionsGroupValue for QML. Each optional
 * part of the card's detail becomes a has-flag next to a field that otherwise keeps its default.
 * update also stores the action of the button it shows in shownButton_, and pressClosedLidButton
 * sends that stored action to the controller. A press therefore acts on the button last shown, not
 * on a new read. The two switches pass their new state straight to their callbacks.
 */
#include "Panel/Adapters/OptionsGroupAdapter.h"

#include <utility>

namespace tarnel {

namespace {

// Maps each detail kind to the QML enum of the same name. The final return is reached only for a
// value outside the enumerators.
ClosedLidDetailKind::Value detailKindOf(ClosedLidDetail::Kind kind) {
    switch (kind) {
    case ClosedLidDetail::Kind::nothing:
        return ClosedLidDetailKind::Nothing;
    case ClosedLidDetail::Kind::explanation:
        return ClosedLidDetailKind::Explanation;
    case ClosedLidDetail::Kind::setUp:
        return ClosedLidDetailKind::SetUp;
    case ClosedLidDetail::Kind::approval:
        return ClosedLidDetailKind::Approval;
    case ClosedLidDetail::Kind::tryAgain:
        return ClosedLidDetailKind::TryAgain;
    case ClosedLidDetail::Kind::engaged:
        return ClosedLidDetailKind::Engaged;
    case ClosedLidDetail::Kind::refusalLine:
        return ClosedLidDetailKind::RefusalLine;
    }
    return ClosedLidDetailKind::Nothing;
}

} // namespace

OptionsGroupAdapter::OptionsGroupAdapter(std::function<OptionsGroupInput()> read, Actions actions,
                                         QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), actions_(std::move(actions)) {
    refresh();
}

bool OptionsGroupAdapter::update() {
    const OptionsGroupInput input = read_();
    const ClosedLidCardView card = closedLidCard(input.closedLid);
    const ClosedLidDetail& detail = card.detail;
    const DisplayRow display = displayRow(input.keepsDisplayAwake);
    // The reset comes first so that, once a detail has no button, a later press cannot send the
    // action of a button that is no longer shown.
    shownButton_.reset();
    if (detail.button) {
        shownButton_ = detail.button->action;
    }
    OptionsGroupValue next{
        .showsClosedLid = card.isPresent,
        .closedLidSymbol = qtText(card.systemImage),
        .closedLidTitle = qtText(card.title),
        .isClosedLidToggleVisible = card.isToggleVisible,
        .isClosedLidOn = card.isOn,
        .detailKind = detailKindOf(detail.kind),
        .detailText = qtText(detail.text),
        .displaySymbol = qtText(display.systemImage),
        .displayTitle = qtText(display.title),
        .isDisplayOn = display.isOn,
    };
    // A subtitle without a symbol gives an empty systemImage through qtTextOrEmpty, and its tint
    // goes through viewTint.
    if (card.subtitle) {
        next.hasClosedLidSubtitle = true;
        next.closedLidSubtitle = {qtText(card.subtitle->text),
                                  qtTextOrEmpty(card.subtitle->systemImage),
                                  viewTint(card.subtitle->tint)};
    }
    // The title is set under the same condition as shownButton_, so an empty title always goes
    // with no stored action.
    if (detail.button) {
        next.detailButtonTitle = qtText(detail.button->title);
    }
    if (detail.lidMessage) {
        next.hasLidMessage = true;
        next.isLidReady = detail.lidMessage->isReady;
        next.lidMessage = qtText(detail.lidMessage->text);
    }
    // Cells keep the detail's order, which is the reading order QML lays out.
    for (const ChecklistCell& cell : detail.checklist) {
        next.checklist.append(checklistCellValue(cell));
    }
    if (detail.refusal) {
        next.hasRefusal = true;
        next.refusal = infoLineValue(*detail.refusal);
    }
    return keep(view_, std::move(next));
}

void OptionsGroupAdapter::setClosedLid(bool isOn) {
    if (actions_.setClosedLid) {
        actions_.setClosedLid(isOn);
    }
}

void OptionsGroupAdapter::setKeepsDisplayAwake(bool isOn) {
    if (actions_.setKeepsDisplayAwake) {
        actions_.setKeepsDisplayAwake(isOn);
    }
}

// Does nothing when the last update showed no button or when no controller callback was given.
void OptionsGroupAdapter::pressClosedLidButton() {
    if (shownButton_ && actions_.closedLidController) {
        actions_.closedLidController(*shownButton_);
    }
}

} // namespace tarnel
