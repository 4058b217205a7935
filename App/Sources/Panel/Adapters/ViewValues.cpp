/*
 * Turns the model's texts, tints, end actions, notices, hints and checklist cells into the Qt
 * values QML reads. Each enum switch returns a fallback for a value it does not list: LetSleep, no
 * action, or ViewTint::None.
 */
#include "Panel/Adapters/ViewValues.h"

namespace tarnel {

QString qtText(std::string_view text) {
    // The explicit length decodes the whole view as UTF-8, even one without a terminating null or
    // with embedded nulls.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString qtTextOrEmpty(const std::optional<std::string>& text) {
    return text ? qtText(*text) : QString{};
}

EndActions::Action qmlEndAction(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
        return EndActions::LetSleep;
    case AgentEndAction::sleepNow:
        return EndActions::SleepNow;
    case AgentEndAction::shutDown:
        return EndActions::ShutDown;
    }
    return EndActions::LetSleep;
}

std::optional<AgentEndAction> modelEndAction(EndActions::Action action) {
    switch (action) {
    case EndActions::LetSleep:
        return AgentEndAction::letSleep;
    case EndActions::SleepNow:
        return AgentEndAction::sleepNow;
    case EndActions::ShutDown:
        return AgentEndAction::shutDown;
    }
    // A value outside the three names no action, so the caller gets nullopt rather than a default.
    return std::nullopt;
}

ViewTint::Value viewTint(Tint tint) {
    switch (tint) {
    case Tint::none:
        return ViewTint::None;
    case Tint::statusWarning:
        return ViewTint::StatusWarning;
    case Tint::statusActive:
        return ViewTint::StatusActive;
    case Tint::textSecondary:
        return ViewTint::TextSecondary;
    }
    return ViewTint::None;
}

NoticeValue noticeValue(const NoticeCardContent& notice) {
    // Fields follow NoticeValue's declared order: systemImage, title, detail, then tint.
    return {qtText(notice.systemImage), qtText(notice.title), qtText(notice.detail),
            viewTint(notice.tint)};
}

InfoLineValue infoLineValue(const InfoLineContent& line) {
    return {qtText(line.systemImage), qtText(line.text), viewTint(line.tint)};
}

ChecklistCellValue checklistCellValue(const ChecklistCell& cell) {
    return {.title = qtText(cell.title),
            .systemImage = qtText(cell.systemImage),
            .tint = viewTint(cell.tint),
            .accessibilityLabel = qtText(cell.accessibilityLabel)};
}

} // namespace tarnel
