// The pieces the panel's views and the settings pages share, as QML reads them: texts, the tint of
// a symbol, a notice, a one-line hint and a cell of the closed-lid checklist.
#pragma once

#include "Panel/Views/ClosedLidCard.h"
#include "Panel/Views/NoticeCards.h"

#include <QObject>
#include <QString>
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

ChecklistCellValue checklistCellValue(const ChecklistCell& cell);

} // namespace tarnel
