/*
 * Builds the General settings page's value for QML from the model's login entry, its switches and
 * the optional global shortcut, and sends the page's controls back to them. Each setter writes to
 * the model or the shortcut; the login and shortcut actions then call refresh so the page is
 * rebuilt through update. A null shortcut is allowed everywhere: its controls then do nothing and
 * the page shows it as not recordable with empty text.
 */
#include "Settings/GeneralPageAdapter.h"

#include "General/Login/LoginItem.h"
#include "General/Shortcut/GlobalShortcut.h"
#include "Model/AppModel.h"
#include "Settings/SettingsPages.h"
#include "Texts/Common.h"
#include "Texts/Settings.h"

namespace tarnel {

GeneralPageAdapter::GeneralPageAdapter(AppModel& model, GlobalShortcut* shortcut, QObject* parent)
    : ViewAdapter(parent), model_(model), shortcut_(shortcut) {
    // Fills view_ once so QML reads a full page before any change.
    refresh();
}

// Rebuilds the whole page from the model on each call and hands it with view_ to keep, whose
// answer it returns.
bool GeneralPageAdapter::update() {
    const LoginItem& login = model_.loginItem();
    return keep(view_, GeneralPageValue{
                           .launchAtLogin = login.isEnabled(),
                           .requiresApproval = login.requiresApproval(),
                           .approvalNotice = qtText(texts::kLoginApprovalNotice),
                           .approvalButton = qtText(texts::kAskAgain),
                           .approvalSymbol = qtText(general_page::kApprovalSymbol),
                           .showsRemainingTime = model_.showsRemainingTimeInMenuBar(),
                           .keepsDisplayAwake = model_.keepsDisplayAwake(),
                           .playsHeatAlarm = model_.playsHeatAlarm(),
                           .canRecordShortcut = shortcut_ != nullptr && shortcut_->canRecord(),
                           .shortcutText = shortcut_ ? qtText(shortcut_->displayText()) : QString{},
                           .shortcutFooter = qtText(texts::kShortcutFooter)});
}

void GeneralPageAdapter::setLaunchAtLogin(bool on) {
    model_.loginItem().setEnabled(on);
    refresh();
}
void GeneralPageAdapter::askLoginApprovalAgain() {
    // Enabling the login entry again is how the approval is asked for anew.
    model_.loginItem().setEnabled(true);
    refresh();
}
void GeneralPageAdapter::setShowsRemainingTime(bool on) {
    model_.setShowsRemainingTimeInMenuBar(on);
}
void GeneralPageAdapter::setKeepsDisplayAwake(bool on) {
    model_.setKeepsDisplayAwake(on);
}
void GeneralPageAdapter::setPlaysHeatAlarm(bool on) {
    model_.setPlaysHeatAlarm(on);
}
void GeneralPageAdapter::beginShortcutRecording() {
    if (shortcut_ != nullptr) {
        shortcut_->beginRecording();
    }
}
bool GeneralPageAdapter::recordShortcutKey(quint32 nativeScanCode, int modifiers) {
    if (shortcut_ == nullptr) {
        return false;
    }
    // QML passes the modifiers as a plain int; they are read back as Qt flags and rebuilt as an X
    // modifier state with the usual masks.
    const Qt::KeyboardModifiers held(modifiers);
    const std::uint32_t state = settings_window::xModifierState({
        .shift = held.testFlag(Qt::ShiftModifier),
        .control = held.testFlag(Qt::ControlModifier),
        .alt = held.testFlag(Qt::AltModifier),
        .super = held.testFlag(Qt::MetaModifier),
    });
    const RecorderOutcome outcome = shortcut_->recordKey(nativeScanCode, state);
    // The recorder may have set or kept a shortcut, so the page's shortcut text is rebuilt before
    // answering.
    refresh();
    // True while the recorder waits for a key after a lone modifier or after a refused
    // combination; any other outcome ends the recording.
    return settings_window::keepsRecording(outcome);
}
void GeneralPageAdapter::endShortcutRecording() {
    if (shortcut_ != nullptr) {
        shortcut_->endRecording();
    }
}
void GeneralPageAdapter::clearShortcut() {
    if (shortcut_ != nullptr) {
        shortcut_->clear();
        refresh();
    }
}

} // namespace tarnel
