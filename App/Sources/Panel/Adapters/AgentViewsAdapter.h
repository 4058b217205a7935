// The agent views' view models for QML: the idle rows and end-action picker, and the running
// session's rows, phase line and finishing card, with the picker's and the card's actions.
#pragma once

#include "Panel/Adapters/AgentSessionListModel.h"
#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Adapters/ViewValues.h"
#include "Panel/Views/AgentViews.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>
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

// The agents' connection rows as QML reads them.
struct AgentConnectionRowList {
    Q_GADGET
    QML_FOREIGN(QList<tarnel::AgentConnectionRowValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tarnel::AgentConnectionRowValue)
};

// The agent view's values while idle: the connection rows, the end-action picker and its warning,
// the empty state.
struct AgentIdleValue {
    Q_GADGET
    QML_VALUE_TYPE(agentIdle)
    Q_PROPERTY(bool showsConnections MEMBER showsConnections)
    Q_PROPERTY(QList<tarnel::AgentConnectionRowValue> rows MEMBER rows)
    Q_PROPERTY(QString pickerCaption MEMBER pickerCaption)
    Q_PROPERTY(QList<tarnel::EndActionChoiceValue> endActions MEMBER endActions)
    Q_PROPERTY(tarnel::EndActions::Action selectedEndAction MEMBER selectedEndAction)
    Q_PROPERTY(bool hasWarning MEMBER hasWarning)
    Q_PROPERTY(tarnel::InfoLineValue warning MEMBER warning)
    Q_PROPERTY(QString emptySymbol MEMBER emptySymbol)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle)
    Q_PROPERTY(QString emptyDetail MEMBER emptyDetail)

public:
    bool showsConnections = false;
    QList<AgentConnectionRowValue> rows{};
    QString pickerCaption{};
    QList<EndActionChoiceValue> endActions{};
    EndActions::Action selectedEndAction = EndActions::LetSleep;
    bool hasWarning = false;
    InfoLineValue warning{};
    QString emptySymbol{};
    QString emptyTitle{};
    QString emptyDetail{};

    bool operator==(const AgentIdleValue&) const = default;
};

class AgentIdleAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(tarnel::AgentIdleValue view READ view NOTIFY changed)

public:
    AgentIdleAdapter(std::function<AgentIdleInput()> read,
                     std::function<void(AgentEndAction)> setEndAction, QObject* parent = nullptr);

    const AgentIdleValue& view() const { return view_; }

    // A value that names no end action is ignored.
    Q_INVOKABLE void selectEndAction(tarnel::EndActions::Action action);

private:
    bool update() override;

    std::function<AgentIdleInput()> read_;
    std::function<void(AgentEndAction)> setEndAction_;
    AgentIdleValue view_;
};

// The agent view's values while a session runs, beside the tracked sessions' rows: the phase line
// and the finishing card.
struct AgentActiveValue {
    Q_GADGET
    QML_VALUE_TYPE(agentActive)
    Q_PROPERTY(bool hasSessions MEMBER hasSessions)
    Q_PROPERTY(bool hasPhaseLine MEMBER hasPhaseLine)
    Q_PROPERTY(tarnel::InfoLineValue phaseLine MEMBER phaseLine)
    Q_PROPERTY(bool hasFinishingCard MEMBER hasFinishingCard)
    Q_PROPERTY(tarnel::NoticeValue finishingNotice MEMBER finishingNotice)
    Q_PROPERTY(QString stayAwakeTitle MEMBER stayAwakeTitle)
    Q_PROPERTY(QString skipTitle MEMBER skipTitle)
    Q_PROPERTY(QString skipHelp MEMBER skipHelp)

public:
    // The list card is left out without any session.
    bool hasSessions = false;
    bool hasPhaseLine = false;
    InfoLineValue phaseLine{};
    bool hasFinishingCard = false;
    NoticeValue finishingNotice{};
    QString stayAwakeTitle{};
    // Empty when nothing would be forced, which leaves the skip button out.
    QString skipTitle{};
    QString skipHelp{};

    bool operator==(const AgentActiveValue&) const = default;
};

class AgentActiveAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(tarnel::AgentActiveValue view READ view NOTIFY changed)
    // One row per tracked session, changed row by row as the sessions change.
    Q_PROPERTY(tarnel::AgentSessionListModel* sessions READ sessions CONSTANT)

public:
    struct Actions {
        std::function<void()> keepAwakeAfterAgents;
        std::function<void()> skipForcedActionThisSession;
    };

    AgentActiveAdapter(std::function<AgentActiveInput()> read, Actions actions,
                       QObject* parent = nullptr);

    const AgentActiveValue& view() const { return view_; }
    AgentSessionListModel* sessions() { return &sessions_; }

    Q_INVOKABLE void stayAwake();
    Q_INVOKABLE void skipForcedAction();

private:
    bool update() override;

    std::function<AgentActiveInput()> read_;
    Actions actions_;
    AgentActiveValue view_;
    AgentSessionListModel sessions_;
};

} // namespace tarnel
