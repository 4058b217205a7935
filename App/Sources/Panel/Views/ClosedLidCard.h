// The closed-lid row of the panel's options: the switch and the status line, and below them what
// the status asks for (set-up, approval, retry, the refusal of the last switch, or while engaged
// whether the lid may be closed with the readiness checklist). Also the checklist's cells, which
// the closed-lid settings page shows too.
#pragma once

#include "ClosedLid/ClosedLidChecklist.h"
#include "ClosedLid/ClosedLidStatus.h"
#include "Panel/Views/NoticeCards.h"
#include "Session/StartRefusal.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnel {

struct ClosedLidCardInput {
    ClosedLidStatus status = ClosedLidStatus::off();
    // The running session's closed-lid option, else the stored one.
    bool isClosedLidOn = false;
    // The refusal of the last switch attempt, kept until the next attempt.
    std::optional<StartRefusal> toggleRefusal;
    ClosedLidChecklist checklist{
        ClosedLidChecklist::Item::pending, ClosedLidChecklist::Item::pending,
        ClosedLidChecklist::Item::pending, ClosedLidChecklist::Item::pending};
};

struct RowSubtitle {
    std::string text;
    std::optional<std::string> systemImage;
    Tint tint = Tint::none;

    bool operator==(const RowSubtitle&) const = default;
};

// What a press of the card's one button asks of the closed-lid controller (nothing without one).
enum class ClosedLidButtonAction { install, openLoginItemsSettings, retry };

struct ClosedLidButton {
    std::string title;
    ClosedLidButtonAction action;

    bool operator==(const ClosedLidButton&) const = default;
};

struct SessionLidMessage {
    // A check mark when ready, a spinner while still checking.
    bool isReady = false;
    std::string text;

    bool operator==(const SessionLidMessage&) const = default;
};

struct ChecklistCell {
    std::string title;
    std::string systemImage;
    Tint tint;
    // The title and the item's spoken word, read as one element.
    std::string accessibilityLabel;

    bool operator==(const ChecklistCell&) const = default;
};

// The four cells in reading order: Component, Charger on the first row; Temperature, Session on
// the second.
std::vector<ChecklistCell> checklistCells(const ClosedLidChecklist& checklist);

struct ClosedLidDetail {
    enum class Kind { nothing, explanation, setUp, approval, tryAgain, engaged, refusalLine };
    Kind kind = Kind::nothing;
    std::string text;
    std::optional<ClosedLidButton> button;
    std::optional<SessionLidMessage> lidMessage;
    std::vector<ChecklistCell> checklist;
    std::optional<InfoLineContent> refusal;
};

struct ClosedLidCardView {
    // Absent on a computer without a built-in display: the card takes no space.
    bool isPresent = false;
    std::string systemImage;
    std::string title;
    std::optional<RowSubtitle> subtitle;
    bool isToggleVisible = false;
    bool isOn = false;
    ClosedLidDetail detail;
};

ClosedLidCardView closedLidCard(const ClosedLidCardInput& input);

} // namespace tarnel
