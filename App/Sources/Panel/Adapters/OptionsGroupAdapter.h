// The options group's view model for QML: the closed-lid card with its checklist and the "Keep
// Display On" row, with the two switches and the closed-lid card's button.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Adapters/ViewValues.h"
#include "Panel/Views/ClosedLidCard.h"
#include "Panel/Views/IdleContent.h"

#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <functional>
#include <optional>

namespace tarnel {

struct OptionsGroupInput {
    ClosedLidCardInput closedLid;
    // The running session's option, else the stored one.
    bool keepsDisplayAwake = false;
};

// The closed-lid row's status line under its title.
struct RowSubtitleValue {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString text MEMBER text)
    // Empty for a line without a symbol.
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(tarnel::ViewTint::Value tint MEMBER tint)

public:
    QString text;
    QString systemImage;
    ViewTint::Value tint = ViewTint::None;

    bool operator==(const RowSubtitleValue&) const = default;
};

// What the closed-lid card's detail under its row shows.
namespace ClosedLidDetailKind {
Q_NAMESPACE
QML_ELEMENT

enum Value { Nothing, Explanation, SetUp, Approval, TryAgain, Engaged, RefusalLine };
Q_ENUM_NS(Value)

} // namespace ClosedLidDetailKind

// The options group's values: the closed-lid card with its checklist, and the "Keep Display On"
// row.
struct OptionsGroupValue {
    Q_GADGET
    QML_VALUE_TYPE(optionsGroup)
    Q_PROPERTY(bool showsClosedLid MEMBER showsClosedLid)
    Q_PROPERTY(QString closedLidSymbol MEMBER closedLidSymbol)
    Q_PROPERTY(QString closedLidTitle MEMBER closedLidTitle)
    Q_PROPERTY(bool hasClosedLidSubtitle MEMBER hasClosedLidSubtitle)
    Q_PROPERTY(tarnel::RowSubtitleValue closedLidSubtitle MEMBER closedLidSubtitle)
    Q_PROPERTY(bool isClosedLidToggleVisible MEMBER isClosedLidToggleVisible)
    Q_PROPERTY(bool isClosedLidOn MEMBER isClosedLidOn)
    Q_PROPERTY(tarnel::ClosedLidDetailKind::Value detailKind MEMBER detailKind)
    Q_PROPERTY(QString detailText MEMBER detailText)
    Q_PROPERTY(QString detailButtonTitle MEMBER detailButtonTitle)
    Q_PROPERTY(bool hasLidMessage MEMBER hasLidMessage)
    Q_PROPERTY(bool isLidReady MEMBER isLidReady)
    Q_PROPERTY(QString lidMessage MEMBER lidMessage)
    Q_PROPERTY(QList<tarnel::ChecklistCellValue> checklist MEMBER checklist)
    Q_PROPERTY(bool hasRefusal MEMBER hasRefusal)
    Q_PROPERTY(tarnel::InfoLineValue refusal MEMBER refusal)
    Q_PROPERTY(QString displaySymbol MEMBER displaySymbol)
    Q_PROPERTY(QString displayTitle MEMBER displayTitle)
    Q_PROPERTY(bool isDisplayOn MEMBER isDisplayOn)

public:
    // False on a computer without a built-in display: the closed-lid card takes no space.
    bool showsClosedLid = false;
    QString closedLidSymbol{};
    QString closedLidTitle{};
    bool hasClosedLidSubtitle = false;
    RowSubtitleValue closedLidSubtitle{};
    bool isClosedLidToggleVisible = false;
    bool isClosedLidOn = false;
    ClosedLidDetailKind::Value detailKind = ClosedLidDetailKind::Nothing;
    QString detailText{};
    // Empty without a button.
    QString detailButtonTitle{};
    bool hasLidMessage = false;
    // A check mark when ready, a spinner while still checking.
    bool isLidReady = false;
    QString lidMessage{};
    // checklistCell values, in reading order.
    QList<ChecklistCellValue> checklist{};
    bool hasRefusal = false;
    InfoLineValue refusal{};
    QString displaySymbol{};
    QString displayTitle{};
    bool isDisplayOn = false;

    bool operator==(const OptionsGroupValue&) const = default;
};

class OptionsGroupAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(tarnel::OptionsGroupValue view READ view NOTIFY changed)

public:
    struct Actions {
        std::function<void(bool)> setClosedLid;
        std::function<void(bool)> setKeepsDisplayAwake;
        // Absent without a closed-lid controller: the card's button then does nothing.
        std::function<void(ClosedLidButtonAction)> closedLidController;
    };

    OptionsGroupAdapter(std::function<OptionsGroupInput()> read, Actions actions,
                        QObject* parent = nullptr);

    const OptionsGroupValue& view() const { return view_; }

    Q_INVOKABLE void setClosedLid(bool isOn);
    Q_INVOKABLE void setKeepsDisplayAwake(bool isOn);
    Q_INVOKABLE void pressClosedLidButton();

private:
    bool update() override;

    std::function<OptionsGroupInput()> read_;
    Actions actions_;
    OptionsGroupValue view_;
    std::optional<ClosedLidButtonAction> shownButton_;
};

} // namespace tarnel
