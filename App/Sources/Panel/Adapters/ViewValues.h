// The pieces the panel's views and the settings pages share, as QML reads them: texts, the tint of
// a symbol, a notice, a one-line hint, a cell of the closed-lid checklist and the choice of what
// happens when the agents are done.
#pragma once

#include "Agents/AgentEndAction.h"
#include "Panel/Views/ClosedLidCard.h"
#include "Panel/Views/NoticeCards.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQmlIntegration>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// Texts go to QML as they are, never as markup; an absent text is empty.
QString qtText(std::string_view text);
QString qtTextOrEmpty(const std::optional<std::string>& text);

// The colour a view asks for by the name of its design token; QML maps it to the palette.
namespace ViewTint {
Q_NAMESPACE
QML_ELEMENT

enum Value { None, StatusWarning, StatusActive, TextSecondary };
Q_ENUM_NS(Value)

} // namespace ViewTint

ViewTint::Value viewTint(Tint tint);

// What happens when the agents are done, as QML names it (the model's is `AgentEndAction`).
namespace EndActions {
Q_NAMESPACE
QML_ELEMENT

enum Action { LetSleep, SleepNow, ShutDown };
Q_ENUM_NS(Action)

} // namespace EndActions

EndActions::Action qmlEndAction(AgentEndAction action);
// A value that names no end action has none.
std::optional<AgentEndAction> modelEndAction(EndActions::Action action);

// One choice of an end-action picker: its title and the action it stands for, so that a picker
// says the action chosen, never its place.
struct EndActionChoiceValue {
    Q_GADGET
    QML_VALUE_TYPE(endActionChoice)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(tarnel::EndActions::Action action MEMBER action)

public:
    QString title;
    EndActions::Action action = EndActions::LetSleep;

    bool operator==(const EndActionChoiceValue&) const = default;
};

// A picker's choices as QML reads them, left to right.
struct EndActionChoiceList {
    Q_GADGET
    QML_FOREIGN(QList<tarnel::EndActionChoiceValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tarnel::EndActionChoiceValue)
};

// A notice: its symbol in its tint, a title over a detail.
struct NoticeValue {
    Q_GADGET
    QML_VALUE_TYPE(noticeValue)
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(tarnel::ViewTint::Value tint MEMBER tint)

public:
    QString systemImage;
    QString title;
    QString detail;
    ViewTint::Value tint = ViewTint::StatusWarning;

    bool operator==(const NoticeValue&) const = default;
};

NoticeValue noticeValue(const NoticeCardContent& notice);

// A one-line hint with a symbol.
struct InfoLineValue {
    Q_GADGET
    QML_VALUE_TYPE(infoLineValue)
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(tarnel::ViewTint::Value tint MEMBER tint)

public:
    QString systemImage;
    QString text;
    ViewTint::Value tint = ViewTint::None;

    bool operator==(const InfoLineValue&) const = default;
};

InfoLineValue infoLineValue(const InfoLineContent& line);

// One cell of the closed-lid readiness checklist, in the panel's card and on the Closed Lid
// settings page alike.
struct ChecklistCellValue {
    Q_GADGET
    QML_VALUE_TYPE(checklistCell)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(tarnel::ViewTint::Value tint MEMBER tint)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel)

public:
    QString title;
    QString systemImage;
    ViewTint::Value tint = ViewTint::None;
    QString accessibilityLabel;

    bool operator==(const ChecklistCellValue&) const = default;
};

// The checklist's cells as QML reads them, in the order they stand.
struct ChecklistCellList {
    Q_GADGET
    QML_FOREIGN(QList<tarnel::ChecklistCellValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tarnel::ChecklistCellValue)
};

ChecklistCellValue checklistCellValue(const ChecklistCell& cell);

} // namespace tarnel
