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

class OptionsGroupAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    // False on a computer without a built-in display: the closed-lid card takes no space.
    Q_PROPERTY(bool showsClosedLid READ showsClosedLid NOTIFY changed)
    Q_PROPERTY(QString closedLidSymbol READ closedLidSymbol NOTIFY changed)
    Q_PROPERTY(QString closedLidTitle READ closedLidTitle NOTIFY changed)
    Q_PROPERTY(bool hasClosedLidSubtitle READ hasClosedLidSubtitle NOTIFY changed)
    Q_PROPERTY(tarnel::RowSubtitleValue closedLidSubtitle READ closedLidSubtitle NOTIFY changed)
    Q_PROPERTY(bool isClosedLidToggleVisible READ isClosedLidToggleVisible NOTIFY changed)
    Q_PROPERTY(bool isClosedLidOn READ isClosedLidOn NOTIFY changed)
    // What the card's detail under the row shows.
    Q_PROPERTY(DetailKind detailKind READ detailKind NOTIFY changed)
    Q_PROPERTY(QString detailText READ detailText NOTIFY changed)
    // Empty without a button.
    Q_PROPERTY(QString detailButtonTitle READ detailButtonTitle NOTIFY changed)
    Q_PROPERTY(bool hasLidMessage READ hasLidMessage NOTIFY changed)
    // A check mark when ready, a spinner while still checking.
    Q_PROPERTY(bool isLidReady READ isLidReady NOTIFY changed)
    Q_PROPERTY(QString lidMessage READ lidMessage NOTIFY changed)
    // checklistCell values, in reading order.
    Q_PROPERTY(QVariantList checklist READ checklist NOTIFY changed)
    Q_PROPERTY(bool hasRefusal READ hasRefusal NOTIFY changed)
    Q_PROPERTY(tarnel::InfoLineValue refusal READ refusal NOTIFY changed)
    Q_PROPERTY(QString displaySymbol READ displaySymbol NOTIFY changed)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY changed)
    Q_PROPERTY(bool isDisplayOn READ isDisplayOn NOTIFY changed)

public:
    enum class DetailKind { Nothing, Explanation, SetUp, Approval, TryAgain, Engaged, RefusalLine };
    Q_ENUM(DetailKind)

    struct Actions {
        std::function<void(bool)> setClosedLid;
        std::function<void(bool)> setKeepsDisplayAwake;
        // Absent without a closed-lid controller: the card's button then does nothing.
        std::function<void(ClosedLidButtonAction)> closedLidController;
    };

    OptionsGroupAdapter(std::function<OptionsGroupInput()> read, Actions actions,
                        QObject* parent = nullptr);

    bool showsClosedLid() const { return values_.showsClosedLid; }
    QString closedLidSymbol() const { return values_.closedLidSymbol; }
    QString closedLidTitle() const { return values_.closedLidTitle; }
    bool hasClosedLidSubtitle() const { return values_.hasClosedLidSubtitle; }
    RowSubtitleValue closedLidSubtitle() const { return values_.closedLidSubtitle; }
    bool isClosedLidToggleVisible() const { return values_.isClosedLidToggleVisible; }
    bool isClosedLidOn() const { return values_.isClosedLidOn; }
    DetailKind detailKind() const { return values_.detailKind; }
    QString detailText() const { return values_.detailText; }
    QString detailButtonTitle() const { return values_.detailButtonTitle; }
    bool hasLidMessage() const { return values_.hasLidMessage; }
    bool isLidReady() const { return values_.isLidReady; }
    QString lidMessage() const { return values_.lidMessage; }
    QVariantList checklist() const { return variantList(values_.checklist); }
    bool hasRefusal() const { return values_.hasRefusal; }
    InfoLineValue refusal() const { return values_.refusal; }
    QString displaySymbol() const { return values_.displaySymbol; }
    QString displayTitle() const { return values_.displayTitle; }
    bool isDisplayOn() const { return values_.isDisplayOn; }

    Q_INVOKABLE void setClosedLid(bool isOn);
    Q_INVOKABLE void setKeepsDisplayAwake(bool isOn);
    Q_INVOKABLE void pressClosedLidButton();

private:
    struct Values {
        bool showsClosedLid = false;
        QString closedLidSymbol{};
        QString closedLidTitle{};
        bool hasClosedLidSubtitle = false;
        RowSubtitleValue closedLidSubtitle{};
        bool isClosedLidToggleVisible = false;
        bool isClosedLidOn = false;
        DetailKind detailKind = DetailKind::Nothing;
        QString detailText{};
        QString detailButtonTitle{};
        bool hasLidMessage = false;
        bool isLidReady = false;
        QString lidMessage{};
        QList<ChecklistCellValue> checklist{};
        bool hasRefusal = false;
        InfoLineValue refusal{};
        QString displaySymbol{};
        QString displayTitle{};
        bool isDisplayOn = false;

        bool operator==(const Values&) const = default;
    };

    bool update() override;

    std::function<OptionsGroupInput()> read_;
    Actions actions_;
    Values values_;
    std::optional<ClosedLidButtonAction> shownButton_;
};

} // namespace tarnel
