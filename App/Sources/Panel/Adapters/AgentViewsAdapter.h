// The agent views' view models for QML: the idle rows and end-action picker, and the running
// session's rows, phase line and finishing card, with the picker's and the card's actions.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Adapters/ViewValues.h"
#include "Panel/Views/AgentViews.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration>
#include <functional>

namespace tarnel {

// One agent's row while idle: its name and hook state.
struct AgentConnectionRowValue {
    Q_GADGET
    QML_VALUE_TYPE(agentConnectionRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString systemImage MEMBER systemImage)

public:
    QString name;
    QString status;
    QString systemImage;

    bool operator==(const AgentConnectionRowValue&) const = default;
};

// One tracked agent session's row while a session runs.
struct AgentSessionRowValue {
    Q_GADGET
    QML_VALUE_TYPE(agentSessionRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    // Empty when the session's folder is unknown.
    Q_PROPERTY(QString folderName MEMBER folderName)
    // Empty while the session works, which spins instead.
    Q_PROPERTY(QString statusSymbol MEMBER statusSymbol)
    Q_PROPERTY(tarnel::ViewTint::Value statusTint MEMBER statusTint)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(bool isStatusEmphasized MEMBER isStatusEmphasized)

public:
    QString id;
    QString name;
    QString folderName;
    QString statusSymbol;
    ViewTint::Value statusTint = ViewTint::None;
    QString status;
    bool isStatusEmphasized = false;

    bool operator==(const AgentSessionRowValue&) const = default;
};

class AgentIdleAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(bool showsConnections READ showsConnections NOTIFY changed)
    // agentConnectionRow values.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString pickerCaption READ pickerCaption NOTIFY changed)
    Q_PROPERTY(QList<QString> endActionTitles READ endActionTitles NOTIFY changed)
    // An index into `endActionTitles`.
    Q_PROPERTY(int selectedEndAction READ selectedEndAction NOTIFY changed)
    Q_PROPERTY(bool hasWarning READ hasWarning NOTIFY changed)
    Q_PROPERTY(tarnel::InfoLineValue warning READ warning NOTIFY changed)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY changed)

public:
    AgentIdleAdapter(std::function<AgentIdleInput()> read,
                     std::function<void(AgentEndAction)> setEndAction, QObject* parent = nullptr);

    bool showsConnections() const { return values_.showsConnections; }
    QVariantList rows() const;
    QString pickerCaption() const { return values_.pickerCaption; }
    QStringList endActionTitles() const { return values_.endActionTitles; }
    int selectedEndAction() const { return values_.selectedEndAction; }
    bool hasWarning() const { return values_.hasWarning; }
    InfoLineValue warning() const { return values_.warning; }
    QString emptySymbol() const { return values_.emptySymbol; }
    QString emptyTitle() const { return values_.emptyTitle; }
    QString emptyDetail() const { return values_.emptyDetail; }

    // `index` counts in the picker's order; anything outside it is ignored.
    Q_INVOKABLE void selectEndAction(int index);

private:
    struct Values {
        bool showsConnections = false;
        QList<AgentConnectionRowValue> rows{};
        QString pickerCaption{};
        QStringList endActionTitles{};
        int selectedEndAction = 0;
        bool hasWarning = false;
        InfoLineValue warning{};
        QString emptySymbol{};
        QString emptyTitle{};
        QString emptyDetail{};

        bool operator==(const Values&) const = default;
    };

    bool update() override;

    std::function<AgentIdleInput()> read_;
    std::function<void(AgentEndAction)> setEndAction_;
    Values values_;
};

class AgentActiveAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    // agentSessionRow values; the list card is left out without any.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY changed)
    Q_PROPERTY(bool hasPhaseLine READ hasPhaseLine NOTIFY changed)
    Q_PROPERTY(tarnel::InfoLineValue phaseLine READ phaseLine NOTIFY changed)
    Q_PROPERTY(bool hasFinishingCard READ hasFinishingCard NOTIFY changed)
    Q_PROPERTY(tarnel::NoticeValue finishingNotice READ finishingNotice NOTIFY changed)
    Q_PROPERTY(QString stayAwakeTitle READ stayAwakeTitle NOTIFY changed)
    // Empty when nothing would be forced, which leaves the skip button out.
    Q_PROPERTY(QString skipTitle READ skipTitle NOTIFY changed)
    Q_PROPERTY(QString skipHelp READ skipHelp NOTIFY changed)

public:
    struct Actions {
        std::function<void()> keepAwakeAfterAgents;
        std::function<void()> skipForcedActionThisSession;
    };

    AgentActiveAdapter(std::function<AgentActiveInput()> read, Actions actions,
                       QObject* parent = nullptr);

    QVariantList sessions() const;
    bool hasPhaseLine() const { return values_.hasPhaseLine; }
    InfoLineValue phaseLine() const { return values_.phaseLine; }
    bool hasFinishingCard() const { return values_.hasFinishingCard; }
    NoticeValue finishingNotice() const { return values_.finishingNotice; }
    QString stayAwakeTitle() const { return values_.stayAwakeTitle; }
    QString skipTitle() const { return values_.skipTitle; }
    QString skipHelp() const { return values_.skipHelp; }

    Q_INVOKABLE void stayAwake();
    Q_INVOKABLE void skipForcedAction();

private:
    struct Values {
        QList<AgentSessionRowValue> sessions{};
        bool hasPhaseLine = false;
        InfoLineValue phaseLine{};
        bool hasFinishingCard = false;
        NoticeValue finishingNotice{};
        QString stayAwakeTitle{};
        QString skipTitle{};
        QString skipHelp{};

        bool operator==(const Values&) const = default;
    };

    bool update() override;

    std::function<AgentActiveInput()> read_;
    Actions actions_;
    Values values_;
};

} // namespace tarnel
