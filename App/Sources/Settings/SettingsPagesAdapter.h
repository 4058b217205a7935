// The settings pages' values for QML, read from the model, and the writes of their controls. Every
// setting write goes through the model, which hands it to the coordinator and stores it.
#pragma once

#include "Panel/Adapters/ViewModelAdapter.h"
#include "Panel/Views/Format.h"

#include <QString>
#include <optional>
#include <string>

namespace tarnel {

class AppModel;
class GlobalShortcut;

class SettingsPagesAdapter final : public ViewModelAdapter {
    Q_OBJECT
    // The agent whose connect sheet is open ("" for none), and the failure alert's message.
    Q_PROPERTY(QString connecting READ connecting NOTIFY sheetChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY sheetChanged)

public:
    // `shortcut` may be null (no keyboard); `home` abbreviates agent file paths; `appName` is the
    // name the footers and the About page say.
    SettingsPagesAdapter(AppModel& model, GlobalShortcut* shortcut, const Format& format,
                         std::string home, std::string appName, QObject* parent = nullptr);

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
    // The tab the user picked: remembered for the next opening, then shown.
    Q_INVOKABLE void chooseTab(int tab);
    // What each page does when it comes on screen.
    Q_INVOKABLE void pageShown(int tab);

signals:
    void sheetChanged();

protected:
    QVariantMap compute() override;

private:
    QVariantMap general();
    QVariantMap power();
    QVariantMap closedLid();
    QVariantMap agent();
    QVariantMap about();
    void finishChange(std::optional<std::string> failure);

    AppModel& model_;
    GlobalShortcut* shortcut_;
    const Format& format_;
    std::string home_;
    std::string appName_;
    QString connecting_;
    std::optional<std::string> failure_;
};

} // namespace tarnel
