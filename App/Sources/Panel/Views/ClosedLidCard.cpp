/*
 * Turns a ClosedLidCardInput into the closed-lid card's view model by switching on the status kind
 * three times: once for the subtitle and its mark, once for whether the switch shows, and once for
 * the detail below. closedLidCard returns a default, absent card when the status is unsupported
 * for lack of a built-in display, and otherwise fills every field from those helpers plus the
 * input's on flag. In the detail, unsupported gets an explanation, the set-up, approval and
 * helper-failed states get one button each, verifying and canCloseLid get the lid message with the
 * checklist cells, and the rest show only the last switch refusal.
 */
#include "Panel/Views/ClosedLidCard.h"

#include "Texts/Common.h"
#include "Texts/Panel.h"
#include "Texts/Symbols.h"

namespace tarnel {

namespace {

using Kind = ClosedLidStatus::Kind;
using Item = ClosedLidChecklist::Item;

RowSubtitle plainSubtitle(const ClosedLidStatus& status) {
    return RowSubtitle{texts::message(status), std::nullopt, Tint::none};
}

RowSubtitle markedSubtitle(const ClosedLidStatus& status, std::string_view symbol, Tint tint) {
    return RowSubtitle{texts::message(status), std::string{symbol}, tint};
}

// Warning and ready states carry a coloured symbol. Verifying and canCloseLid have no subtitle
// because their engaged detail already shows the same status message.
std::optional<RowSubtitle> subtitle(const ClosedLidStatus& status) {
    switch (status.kind()) {
    case Kind::blocked:
    case Kind::helperFailed:
        return markedSubtitle(status, symbols::kExclamationmarkCircleFill, Tint::statusWarning);
    case Kind::ready:
        return markedSubtitle(status, symbols::kCheckmarkCircleFill, Tint::statusActive);
    case Kind::unsupported:
    case Kind::notConfigured:
    case Kind::awaitingApproval:
    case Kind::off:
        return plainSubtitle(status);
    case Kind::verifying:
    case Kind::canCloseLid:
        return std::nullopt;
    }
    // Reached only for a kind value outside the enumerators, which then gets no subtitle.
    return std::nullopt;
}

// The switch is hidden in the four states whose detail offers a button or an explanation instead
// of a refusal line or the engaged checklist.
bool allowsToggle(const ClosedLidStatus& status) {
    switch (status.kind()) {
    case Kind::blocked:
    case Kind::off:
    case Kind::ready:
    case Kind::verifying:
    case Kind::canCloseLid:
        return true;
    case Kind::unsupported:
    case Kind::notConfigured:
    case Kind::awaitingApproval:
    case Kind::helperFailed:
        return false;
    }
    return false;
}

// A refusalLine detail is returned even with no refusal, with its refusal field left empty, so the
// view must test the optional and not just the kind.
ClosedLidDetail refusalLine(const std::optional<StartRefusal>& refusal) {
    ClosedLidDetail detail;
    detail.kind = ClosedLidDetail::Kind::refusalLine;
    if (refusal) {
        detail.refusal = InfoLineContent{std::string{symbols::symbol(*refusal)},
                                         texts::message(*refusal), Tint::statusWarning};
    }
    return detail;
}

// Shared by the three one-button states. The helperFailed call passes empty text, so that detail
// has a button and no explanation.
ClosedLidDetail withButton(ClosedLidDetail::Kind kind, std::string_view text,
                           std::string_view title, ClosedLidButtonAction action) {
    ClosedLidDetail detail;
    detail.kind = kind;
    detail.text = text;
    detail.button = ClosedLidButton{std::string{title}, action};
    return detail;
}

ClosedLidDetail explanation(std::string_view text) {
    ClosedLidDetail detail;
    detail.kind = ClosedLidDetail::Kind::explanation;
    detail.text = text;
    return detail;
}

// isReady is true only for canCloseLid, so verifying shows the not-ready form with its own status
// message.
ClosedLidDetail engaged(const ClosedLidStatus& status, const ClosedLidChecklist& checklist) {
    ClosedLidDetail detail;
    detail.kind = ClosedLidDetail::Kind::engaged;
    detail.lidMessage =
        SessionLidMessage{status.kind() == Kind::canCloseLid, texts::message(status)};
    detail.checklist = checklistCells(checklist);
    return detail;
}

ClosedLidDetail detail(const ClosedLidCardInput& input) {
    const ClosedLidStatus& status = input.status;
    switch (status.kind()) {
    case Kind::unsupported:
        // Only a missing service manager gets its own text; any other reason reads the
        // installed-copy text. noBuiltInDisplay never arrives here because closedLidCard returns
        // before building the detail.
        return explanation(status.unsupportedReason() ==
                                   ClosedLidUnsupportedReason::noServiceManager
                               ? texts::kClosedLidNeedsSystemd
                               : texts::kRequiresInstalledCopy);
    case Kind::notConfigured:
        return withButton(ClosedLidDetail::Kind::setUp, texts::kSetUpExplanation, texts::kSetUp,
                          ClosedLidButtonAction::install);
    case Kind::awaitingApproval:
        return withButton(ClosedLidDetail::Kind::approval, texts::kApprovalExplanation,
                          texts::kAskAgain, ClosedLidButtonAction::openLoginItemsSettings);
    case Kind::helperFailed:
        return withButton(ClosedLidDetail::Kind::tryAgain, {}, texts::kTryAgain,
                          ClosedLidButtonAction::retry);
    case Kind::verifying:
    case Kind::canCloseLid:
        return engaged(status, input.checklist);
    case Kind::blocked:
    case Kind::off:
    case Kind::ready:
        return refusalLine(input.toggleRefusal);
    }
    return {};
}

// Starts from the OK look and overrides it for pending and failed, so any other item value shows
// as OK. The accessibility label is the title, the separator and then the spoken word for that
// state.
ChecklistCell cell(std::string_view title, Item item) {
    std::string_view symbol = symbols::kCheckmarkCircleFill;
    Tint tint = Tint::statusActive;
    std::string_view spoken = texts::kSpokenOK;
    if (item == Item::pending) {
        symbol = symbols::kCircleDashed;
        tint = Tint::textSecondary;
        spoken = texts::kSpokenPending;
    } else if (item == Item::failed) {
        symbol = symbols::kExclamationmarkCircleFill;
        tint = Tint::statusWarning;
        spoken = texts::kSpokenNeedsAttention;
    }
    return ChecklistCell{std::string{title}, std::string{symbol}, tint,
                         std::string{title} + std::string{texts::kSpokenItemSeparator} +
                             std::string{spoken}};
}

} // namespace

// The vector's order is the on-screen order: helper feeds Component, power Charger, thermal
// Temperature and session Session.
std::vector<ChecklistCell> checklistCells(const ClosedLidChecklist& checklist) {
    return {cell(texts::kChecklistComponent, checklist.helper),
            cell(texts::kChecklistCharger, checklist.power),
            cell(texts::kChecklistTemperature, checklist.thermal),
            cell(texts::kChecklistSession, checklist.session)};
}

ClosedLidCardView closedLidCard(const ClosedLidCardInput& input) {
    // The whole status is compared, so only unsupported with exactly the noBuiltInDisplay reason
    // hides the card. The default view has isPresent false and a detail of kind nothing.
    if (input.status ==
        ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay)) {
        return {};
    }
    return ClosedLidCardView{
        .isPresent = true,
        .systemImage = std::string{symbols::kLaptopComputer},
        .title = std::string{texts::kClosedLid},
        .subtitle = subtitle(input.status),
        .isToggleVisible = allowsToggle(input.status),
        .isOn = input.isClosedLidOn,
        .detail = detail(input),
    };
}

} // namespace tarnel
