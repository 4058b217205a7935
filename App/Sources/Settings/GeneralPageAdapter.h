// The settings' General page for QML: launch at login, the tray's and the display's switches, the
// heat alarm, and the global shortcut's recorder.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Settings/SettingsPageValues.h"

#include <QtQml/qqmlregistration.h>

namespace tarnel {

class AppModel;
class GlobalShortcut;

class GeneralPageAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    // Made by the settings pages' adapter, which the window's controller makes.
    QML_UNCREATABLE("The settings window's pages make their adapters.")
    Q_PROPERTY(tarnel::GeneralPageValue view READ view NOTIFY changed)

public:
    GeneralPageAdapter(AppModel& model, GlobalShortcut* shortcut, QObject* parent = nullptr);

    GeneralPageValue view() const { return view_; }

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

private:
    bool update() override;

    AppModel& model_;
    // Null without a keyboard to grab on.
    GlobalShortcut* shortcut_;
    GeneralPageValue view_;
};

} // namespace tarnel
