// The settings pages' values for QML, read from the model, and the writes of their controls. Every
// setting write goes through the model, which hands it to the coordinator and stores it.
#pragma once

#include "Model/SettingsTab.h"
#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Texts/Common.h"
#include "Texts/Settings.h"
#include "Settings/SettingsPageValues.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <string>

namespace tarnel {

class AppModel;
class GlobalShortcut;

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

    const QString windowTitle = qtText(texts::kSettings);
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
    const QString connect = qtText(texts::kConnect);
    const QString ok = qtText(texts::kOK);
    const QString updatesSection = qtText(texts::kUpdatesSection);
    const QString checkAutomatically = qtText(texts::kCheckAutomatically);
    const QString installAutomatically = qtText(texts::kInstallAutomatically);
    const QString checkForUpdates = qtText(texts::kCheckForUpdates);
    const QString acknowledgementsSection = qtText(texts::kAcknowledgementsSection);
    const QString decrease = qtText(texts::kDecrease);
    const QString increase = qtText(texts::kIncrease);
};

// The tab as QML names it, and back; a value that names no tab has none.
SettingsTabs::Tab qmlTab(SettingsTab tab);
std::optional<SettingsTab> modelTab(SettingsTabs::Tab tab);

// The window's pages read it as `SettingsPages`, made by the window's controller.
class SettingsPagesAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPages)
    QML_UNCREATABLE("The settings window's controller makes the pages.")
    // settingsTab values, in the order of `SettingsTab`
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(tarnel::GeneralPageValue general READ general NOTIFY changed)
    Q_PROPERTY(tarnel::PowerPageValue power READ power NOTIFY changed)
    Q_PROPERTY(tarnel::ClosedLidPageValue closedLid READ closedLid NOTIFY changed)
    Q_PROPERTY(tarnel::AgentPageValue agent READ agent NOTIFY changed)
    Q_PROPERTY(tarnel::AboutPageValue about READ about NOTIFY changed)
    // The agent whose connect sheet is open ("" for none), and the failure alert's message.
    Q_PROPERTY(QString connecting READ connecting NOTIFY sheetChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY sheetChanged)

public:
    // `shortcut` may be null (no keyboard); `home` abbreviates agent file paths; `appName` is the
    // name the footers and the About page say.
    SettingsPagesAdapter(AppModel& model, GlobalShortcut* shortcut, const Format& format,
                         std::string home, std::string appName, QObject* parent = nullptr);

    QVariantList tabs() const;
    GeneralPageValue general() const;
    PowerPageValue power() const;
    ClosedLidPageValue closedLid() const;
    AgentPageValue agent() const;
    AboutPageValue about() const;
    QString connecting() const;
    QString failureMessage() const;

    // General
    Q_INVOKABLE void setLaunchAtLogin(bool on);
    // The login entry waits for the user's confirmation: ask for it again.
    Q_INVOKABLE void askLoginApprovalAgain();
    Q_INVOKABLE void setShowsRemainingTime(bool on);
    Q_INVOKABLE void setKeepsDisplayAwake(bool on);
    Q_INVOKABLE void setPlaysHeatAlarm(bool on);
    Q_INVOKABLE void beginShortcutRecording();
    // A key pressed while recording, with the Qt modifiers held; answers whether the recording
    // goes on.
    Q_INVOKABLE bool recordShortcutKey(quint32 nativeScanCode, int modifiers);
    Q_INVOKABLE void endShortcutRecording();
    Q_INVOKABLE void clearShortcut();
    // Battery & Power
    Q_INVOKABLE void setRequiresCharger(bool on);
    Q_INVOKABLE void setStopsOnLowBattery(bool on);
    Q_INVOKABLE void stepThreshold(bool up);
    Q_INVOKABLE void setLimitsBatteryTime(bool on);
    Q_INVOKABLE void stepBatteryTimeLimit(bool up);
    // Closed Lid
    Q_INVOKABLE void runClosedLidAction();
    Q_INVOKABLE void setContinuesOnBattery(bool on);
    // Agent
    Q_INVOKABLE void openConnectSheet(const QString& agent);
    Q_INVOKABLE void cancelConnectSheet();
    Q_INVOKABLE void confirmConnect();
    Q_INVOKABLE void disconnect(const QString& agent);
    Q_INVOKABLE void dismissFailure();
    // Copies the characters from `start` to `end` of the connect sheet's preview as shown, `text`,
    // without the line breaks added at `addedBreaks` to fit its box: the original text.
    Q_INVOKABLE void copyPreview(const QString& text, const QVariantList& addedBreaks, int start,
                                 int end) const;
    Q_INVOKABLE void selectEndAction(int index);
    Q_INVOKABLE void stepGraceDelay(bool up);
    Q_INVOKABLE void setWaitingCountsAsDone(bool on);
    Q_INVOKABLE void stepSafetyCap(bool up);
    // About
    Q_INVOKABLE void setChecksAutomatically(bool on);
    Q_INVOKABLE void setInstallsAutomatically(bool on);
    Q_INVOKABLE void checkForUpdates();
    // The tab the user picked: remembered for the next opening, then shown. A value that names
    // no tab is ignored.
    Q_INVOKABLE void chooseTab(tarnel::SettingsTabs::Tab tab);
    // What each page does when it comes on screen.
    Q_INVOKABLE void pageShown(tarnel::SettingsTabs::Tab tab);

signals:
    void sheetChanged();

private:
    struct Pages {
        QVariantList tabs;
        GeneralPageValue general;
        PowerPageValue power;
        ClosedLidPageValue closedLid;
        AgentPageValue agent;
        AboutPageValue about;

        bool operator==(const Pages&) const = default;
    };

    bool update() override;
    GeneralPageValue computeGeneral();
    PowerPageValue computePower();
    ClosedLidPageValue computeClosedLid();
    AgentPageValue computeAgent();
    AboutPageValue computeAbout();
    void finishChange(std::optional<std::string> failure);

    AppModel& model_;
    GlobalShortcut* shortcut_;
    const Format& format_;
    std::string home_;
    std::string appName_;
    QString connecting_;
    std::optional<std::string> failure_;
    Pages pages_;
};

} // namespace tarnel
