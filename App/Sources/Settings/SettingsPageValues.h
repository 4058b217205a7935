// The settings pages' values as QML reads them: one value type per page and per repeated piece,
// so that a read of a value the page does not have is an error of the QML tools, not empty text.
#pragma once

#include "Panel/Adapters/ViewValues.h"
#include "Panel/Views/NoticeCards.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <string>

namespace tarnel {

// The settings window's tabs as QML names them, in the window's order (the model's are
// `SettingsTab`).
namespace SettingsTabs {
Q_NAMESPACE
QML_ELEMENT

enum Tab { General, Power, ClosedLid, Agent, About };
Q_ENUM_NS(Tab)

} // namespace SettingsTabs

// The agents as QML names them (the model's are `AgentKind`).
namespace AgentKinds {
Q_NAMESPACE
QML_ELEMENT

enum Agent { ClaudeCode, Codex };
Q_ENUM_NS(Agent)

} // namespace AgentKinds

// What an agent's row offers: nothing (the agent is not installed), to connect or to disconnect.
namespace AgentButton {
Q_NAMESPACE
QML_ELEMENT

enum Value { None, Connect, Disconnect };
Q_ENUM_NS(Value)

} // namespace AgentButton

// One tab of the window's tab bar.
struct SettingsTabValue {
    Q_GADGET
    QML_VALUE_TYPE(settingsTab)
    Q_PROPERTY(tarnel::SettingsTabs::Tab tab MEMBER tab)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString systemImage MEMBER systemImage)

public:
    // Which page it shows: the bar says the tab chosen, never its place in the bar.
    SettingsTabs::Tab tab = SettingsTabs::General;
    QString title;
    QString systemImage;

    bool operator==(const SettingsTabValue&) const = default;
};

// The tab bar's tabs as QML reads them, in the window's order.
struct SettingsTabList {
    Q_GADGET
    QML_FOREIGN(QList<tarnel::SettingsTabValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tarnel::SettingsTabValue)
};

// A value stepper's texts and which of its buttons are enabled.
struct SettingsStepperValue {
    Q_GADGET
    QML_VALUE_TYPE(settingsStepper)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString spokenValue MEMBER spokenValue)
    Q_PROPERTY(bool canDecrement MEMBER canDecrement)
    Q_PROPERTY(bool canIncrement MEMBER canIncrement)

public:
    QString value;
    QString spokenValue;
    bool canDecrement = false;
    bool canIncrement = false;

    bool operator==(const SettingsStepperValue&) const = default;
};

struct GeneralPageValue {
    Q_GADGET
    QML_VALUE_TYPE(generalPage)
    Q_PROPERTY(bool launchAtLogin MEMBER launchAtLogin)
    Q_PROPERTY(bool requiresApproval MEMBER requiresApproval)
    Q_PROPERTY(QString approvalNotice MEMBER approvalNotice)
    Q_PROPERTY(QString approvalButton MEMBER approvalButton)
    Q_PROPERTY(QString approvalSymbol MEMBER approvalSymbol)
    Q_PROPERTY(bool showsRemainingTime MEMBER showsRemainingTime)
    Q_PROPERTY(bool keepsDisplayAwake MEMBER keepsDisplayAwake)
    Q_PROPERTY(bool playsHeatAlarm MEMBER playsHeatAlarm)
    Q_PROPERTY(bool canRecordShortcut MEMBER canRecordShortcut)
    Q_PROPERTY(QString shortcutText MEMBER shortcutText)
    Q_PROPERTY(QString shortcutFooter MEMBER shortcutFooter)

public:
    bool launchAtLogin = false;
    // The login entry waits for the user's confirmation.
    bool requiresApproval = false;
    QString approvalNotice;
    QString approvalButton;
    QString approvalSymbol;
    bool showsRemainingTime = false;
    bool keepsDisplayAwake = false;
    bool playsHeatAlarm = false;
    bool canRecordShortcut = false;
    // Empty without a shortcut.
    QString shortcutText;
    QString shortcutFooter;

    bool operator==(const GeneralPageValue&) const = default;
};

struct PowerPageValue {
    Q_GADGET
    QML_VALUE_TYPE(powerPage)
    Q_PROPERTY(bool requiresCharger MEMBER requiresCharger)
    Q_PROPERTY(bool stopsOnLowBattery MEMBER stopsOnLowBattery)
    Q_PROPERTY(bool limitsBatteryTime MEMBER limitsBatteryTime)
    Q_PROPERTY(QString chargerFooter MEMBER chargerFooter)
    Q_PROPERTY(QString batteryFooter MEMBER batteryFooter)
    Q_PROPERTY(bool hasThreshold MEMBER hasThreshold)
    Q_PROPERTY(tarnel::SettingsStepperValue threshold MEMBER threshold)
    Q_PROPERTY(bool hasTimeLimit MEMBER hasTimeLimit)
    Q_PROPERTY(tarnel::SettingsStepperValue timeLimit MEMBER timeLimit)

public:
    bool requiresCharger = false;
    bool stopsOnLowBattery = false;
    bool limitsBatteryTime = false;
    QString chargerFooter;
    QString batteryFooter;
    // The steppers show only while their switch is on; otherwise they are empty.
    bool hasThreshold = false;
    SettingsStepperValue threshold;
    bool hasTimeLimit = false;
    SettingsStepperValue timeLimit;

    bool operator==(const PowerPageValue&) const = default;
};

struct ClosedLidPageValue {
    Q_GADGET
    QML_VALUE_TYPE(closedLidPage)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString actionTitle MEMBER actionTitle)
    Q_PROPERTY(bool actionIsPrimary MEMBER actionIsPrimary)
    Q_PROPERTY(bool showsChecklist MEMBER showsChecklist)
    Q_PROPERTY(QList<tarnel::ChecklistCellValue> checklist MEMBER checklist)
    Q_PROPERTY(QString componentFooter MEMBER componentFooter)
    Q_PROPERTY(QString onBatteryFooter MEMBER onBatteryFooter)
    Q_PROPERTY(bool continuesOnBattery MEMBER continuesOnBattery)
    Q_PROPERTY(QString continuousLimit MEMBER continuousLimit)
    Q_PROPERTY(QString always MEMBER always)

public:
    QString status;
    // Empty when the component offers no action.
    QString actionTitle;
    bool actionIsPrimary = false;
    bool showsChecklist = false;
    QList<ChecklistCellValue> checklist;
    QString componentFooter;
    QString onBatteryFooter;
    bool continuesOnBattery = false;
    QString continuousLimit;
    QString always;

    bool operator==(const ClosedLidPageValue&) const = default;
};

// One agent's connection and the button it offers.
struct SettingsAgentRowValue {
    Q_GADGET
    QML_VALUE_TYPE(settingsAgentRow)
    Q_PROPERTY(tarnel::AgentKinds::Agent agent MEMBER agent)
    Q_PROPERTY(QString itemName MEMBER itemName)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(tarnel::AgentButton::Value button MEMBER button)
    Q_PROPERTY(QString buttonTitle MEMBER buttonTitle)

public:
    // The agent the row's button acts on.
    AgentKinds::Agent agent = AgentKinds::ClaudeCode;
    // The agent's raw name ("claude"), which names the row's items.
    QString itemName;
    QString name;
    QString status;
    AgentButton::Value button = AgentButton::None;
    QString buttonTitle;

    bool operator==(const SettingsAgentRowValue&) const = default;
};

// The agents' rows as QML reads them: a list of settingsAgentRow values.
struct SettingsAgentRowList {
    Q_GADGET
    QML_FOREIGN(QList<tarnel::SettingsAgentRowValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tarnel::SettingsAgentRowValue)
};

// The confirmation before connecting an agent.
struct ConnectSheetValue {
    Q_GADGET
    QML_VALUE_TYPE(connectSheet)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString preview MEMBER preview)
    Q_PROPERTY(QString approvalLine MEMBER approvalLine)

public:
    QString title;
    QString explanation;
    // The lines that will be added, as they will be written.
    QString preview;
    // Empty unless the agent asks the user to approve new hooks.
    QString approvalLine;

    bool operator==(const ConnectSheetValue&) const = default;
};

struct AgentPageValue {
    Q_GADGET
    QML_VALUE_TYPE(agentPage)
    Q_PROPERTY(QList<tarnel::SettingsAgentRowValue> rows MEMBER rows)
    Q_PROPERTY(QString agentsFooter MEMBER agentsFooter)
    Q_PROPERTY(QList<tarnel::EndActionChoiceValue> endActions MEMBER endActions)
    Q_PROPERTY(tarnel::EndActions::Action selectedEndAction MEMBER selectedEndAction)
    Q_PROPERTY(QString endActionFooter MEMBER endActionFooter)
    Q_PROPERTY(tarnel::SettingsStepperValue graceDelay MEMBER graceDelay)
    Q_PROPERTY(bool waitingCountsAsDone MEMBER waitingCountsAsDone)
    Q_PROPERTY(tarnel::SettingsStepperValue safetyCap MEMBER safetyCap)
    Q_PROPERTY(QString timingFooter MEMBER timingFooter)
    Q_PROPERTY(QString failureTitle MEMBER failureTitle)
    Q_PROPERTY(bool hasSheet MEMBER hasSheet)
    Q_PROPERTY(tarnel::ConnectSheetValue sheet MEMBER sheet)
    Q_PROPERTY(QString failureMessage MEMBER failureMessage)

public:
    QList<SettingsAgentRowValue> rows;
    QString agentsFooter;
    // The end actions, in the picker's order.
    QList<EndActionChoiceValue> endActions;
    EndActions::Action selectedEndAction = EndActions::LetSleep;
    QString endActionFooter;
    SettingsStepperValue graceDelay;
    bool waitingCountsAsDone = false;
    SettingsStepperValue safetyCap;
    QString timingFooter;
    QString failureTitle;
    // Whether an agent's connect sheet is open; `sheet` is empty otherwise.
    bool hasSheet = false;
    ConnectSheetValue sheet;
    // The failure alert's message; empty while there is none.
    QString failureMessage;

    bool operator==(const AgentPageValue&) const = default;
};

struct AboutPageValue {
    Q_GADGET
    QML_VALUE_TYPE(aboutPage)
    Q_PROPERTY(QString appName MEMBER appName)
    Q_PROPERTY(QString versionLine MEMBER versionLine)
    Q_PROPERTY(bool checksAutomatically MEMBER checksAutomatically)
    Q_PROPERTY(bool installsAutomatically MEMBER installsAutomatically)
    Q_PROPERTY(bool installSwitchEnabled MEMBER installSwitchEnabled)
    Q_PROPERTY(QString updatesFooter MEMBER updatesFooter)
    Q_PROPERTY(QString checkAnswer MEMBER checkAnswer)

public:
    QString appName;
    QString versionLine;
    bool checksAutomatically = false;
    bool installsAutomatically = false;
    bool installSwitchEnabled = false;
    // Empty when there is nothing to say.
    QString updatesFooter;
    // The answer to the user's last check; empty before any.
    QString checkAnswer;

    bool operator==(const AboutPageValue&) const = default;
};

} // namespace tarnel
