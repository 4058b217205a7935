// The settings pages' fixed titles and button texts, from the text table, as the QML singleton
// `SettingsTexts` of Tarnel.Settings.
#pragma once

#include "Panel/Adapters/ViewValues.h"
#include "Texts/Common.h"
#include "Texts/Settings.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

// The settings pages' fixed titles and button texts, from the text table. QML reads them from the
// `SettingsTexts` singleton of Tarnel.Settings, which exists before any page binding runs.
class SettingsTexts final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString windowTitle MEMBER windowTitle CONSTANT)
    Q_PROPERTY(QString startupSection MEMBER startupSection CONSTANT)
    Q_PROPERTY(QString openAtLogin MEMBER openAtLogin CONSTANT)
    Q_PROPERTY(QString keyboardShortcutSection MEMBER keyboardShortcutSection CONSTANT)
    Q_PROPERTY(QString startOrStopASession MEMBER startOrStopASession CONSTANT)
    Q_PROPERTY(QString typeAShortcut MEMBER typeAShortcut CONSTANT)
    Q_PROPERTY(QString recordShortcut MEMBER recordShortcut CONSTANT)
    Q_PROPERTY(QString clear MEMBER clear CONSTANT)
    Q_PROPERTY(QString displaySection MEMBER displaySection CONSTANT)
    Q_PROPERTY(QString timeLeftInTheTray MEMBER timeLeftInTheTray CONSTANT)
    Q_PROPERTY(QString keepDisplayOnDuringSessions MEMBER keepDisplayOnDuringSessions CONSTANT)
    Q_PROPERTY(QString soundAlertWhenHot MEMBER soundAlertWhenHot CONSTANT)
    Q_PROPERTY(QString chargerSection MEMBER chargerSection CONSTANT)
    Q_PROPERTY(QString requireTheCharger MEMBER requireTheCharger CONSTANT)
    Q_PROPERTY(QString batterySection MEMBER batterySection CONSTANT)
    Q_PROPERTY(QString stopOnLowBattery MEMBER stopOnLowBattery CONSTANT)
    Q_PROPERTY(QString threshold MEMBER threshold CONSTANT)
    Q_PROPERTY(QString limitTimeOnBattery MEMBER limitTimeOnBattery CONSTANT)
    Q_PROPERTY(QString atMost MEMBER atMost CONSTANT)
    Q_PROPERTY(QString componentSection MEMBER componentSection CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString onBatterySection MEMBER onBatterySection CONSTANT)
    Q_PROPERTY(QString keepGoingOnBattery MEMBER keepGoingOnBattery CONSTANT)
    Q_PROPERTY(QString safeguardsSection MEMBER safeguardsSection CONSTANT)
    Q_PROPERTY(QString continuousLimit MEMBER continuousLimit CONSTANT)
    Q_PROPERTY(QString stopsWhenHot MEMBER stopsWhenHot CONSTANT)
    Q_PROPERTY(QString displayOffWithLidClosed MEMBER displayOffWithLidClosed CONSTANT)
    Q_PROPERTY(QString agentsSection MEMBER agentsSection CONSTANT)
    Q_PROPERTY(QString whenAgentsAreDone MEMBER whenAgentsAreDone CONSTANT)
    Q_PROPERTY(QString timingSection MEMBER timingSection CONSTANT)
    Q_PROPERTY(QString delayBeforeEnding MEMBER delayBeforeEnding CONSTANT)
    Q_PROPERTY(QString waitingCountsAsDone MEMBER waitingCountsAsDone CONSTANT)
    Q_PROPERTY(QString safetyLimit MEMBER safetyLimit CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString connect MEMBER connect CONSTANT)
    Q_PROPERTY(QString ok MEMBER ok CONSTANT)
    Q_PROPERTY(QString updatesSection MEMBER updatesSection CONSTANT)
    Q_PROPERTY(QString checkAutomatically MEMBER checkAutomatically CONSTANT)
    Q_PROPERTY(QString installAutomatically MEMBER installAutomatically CONSTANT)
    Q_PROPERTY(QString checkForUpdates MEMBER checkForUpdates CONSTANT)
    Q_PROPERTY(QString acknowledgementsSection MEMBER acknowledgementsSection CONSTANT)
    Q_PROPERTY(QString decrease MEMBER decrease CONSTANT)
    Q_PROPERTY(QString increase MEMBER increase CONSTANT)

public:
    using QObject::QObject;

    // Each member is built once, when QML makes the singleton, by converting its text-table entry
    // with qtText. Because the members are const, QML can read them but never assign them, which
    // is what MEMBER with CONSTANT needs; no change signal exists. QML reads this one as
    // windowTitle, though its table entry is kSettings.
    const QString windowTitle = qtText(texts::kSettings);
    // QML reads each text under the member's own name, so renaming one means renaming it here, in
    // its Q_PROPERTY line and in every page that binds to it.
    const QString startupSection = qtText(texts::kStartupSection);
    const QString openAtLogin = qtText(texts::kOpenAtLogin);
    const QString keyboardShortcutSection = qtText(texts::kKeyboardShortcutSection);
    const QString startOrStopASession = qtText(texts::kStartOrStopASession);
    const QString typeAShortcut = qtText(texts::kTypeAShortcut);
    const QString recordShortcut = qtText(texts::kRecordShortcut);
    const QString clear = qtText(texts::kClear);
    const QString displaySection = qtText(texts::kDisplaySection);
    const QString timeLeftInTheTray = qtText(texts::kTimeLeftInTheTray);
    const QString keepDisplayOnDuringSessions = qtText(texts::kKeepDisplayOnDuringSessions);
    const QString soundAlertWhenHot = qtText(texts::kSoundAlertWhenHot);
    const QString chargerSection = qtText(texts::kChargerSection);
    const QString requireTheCharger = qtText(texts::kRequireTheCharger);
    const QString batterySection = qtText(texts::kBatterySection);
    const QString stopOnLowBattery = qtText(texts::kStopOnLowBattery);
    const QString threshold = qtText(texts::kThreshold);
    const QString limitTimeOnBattery = qtText(texts::kLimitTimeOnBattery);
    const QString atMost = qtText(texts::kAtMost);
    const QString componentSection = qtText(texts::kComponentSection);
    const QString status = qtText(texts::kStatus);
    const QString onBatterySection = qtText(texts::kOnBatterySection);
    const QString keepGoingOnBattery = qtText(texts::kKeepGoingOnBattery);
    const QString safeguardsSection = qtText(texts::kSafeguardsSection);
    const QString continuousLimit = qtText(texts::kContinuousLimit);
    const QString stopsWhenHot = qtText(texts::kStopsWhenHot);
    const QString displayOffWithLidClosed = qtText(texts::kDisplayOffWithLidClosed);
    const QString agentsSection = qtText(texts::kAgentsSection);
    const QString whenAgentsAreDone = qtText(texts::kWhenAgentsAreDone);
    const QString timingSection = qtText(texts::kTimingSection);
    const QString delayBeforeEnding = qtText(texts::kDelayBeforeEnding);
    const QString waitingCountsAsDone = qtText(texts::kWaitingCountsAsDone);
    const QString safetyLimit = qtText(texts::kSafetyLimit);
    const QString cancel = qtText(texts::kCancel);
    // A member named connect hides QObject::connect inside this class's scope, so any connection
    // made from a member function here has to be written QObject::connect.
    const QString connect = qtText(texts::kConnect);
    // QML reads ok, whose table entry is kOK.
    const QString ok = qtText(texts::kOK);
    const QString updatesSection = qtText(texts::kUpdatesSection);
    const QString checkAutomatically = qtText(texts::kCheckAutomatically);
    const QString installAutomatically = qtText(texts::kInstallAutomatically);
    const QString checkForUpdates = qtText(texts::kCheckForUpdates);
    const QString acknowledgementsSection = qtText(texts::kAcknowledgementsSection);
    const QString decrease = qtText(texts::kDecrease);
    // Adding a text takes three matching steps: an entry in the text table, a Q_PROPERTY line
    // above, and a member here. A MEMBER that names no member stops the build in the moc-generated
    // code.
    const QString increase = qtText(texts::kIncrease);
};

} // namespace tarnel
