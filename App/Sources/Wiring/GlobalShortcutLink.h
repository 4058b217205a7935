// The global shortcut as the application runs it: grabbed on the X keyboard when there is one,
// kept in the preferences, and toggling the session once the windows are made.
#pragma once

#include "General/Shortcut/GlobalShortcut.h"
#include "General/Shortcut/UserDefaultsShortcutStore.h"

#include <memory>

namespace tarnel {

class AppModel;
class QtMainLoop;

// `loop` and `model` must outlive this.
class GlobalShortcutLink {
public:
    GlobalShortcutLink(QtMainLoop& loop, AppModel& model, Logger& logger);
    GlobalShortcutLink(const GlobalShortcutLink&) = delete;
    GlobalShortcutLink& operator=(const GlobalShortcutLink&) = delete;

    GlobalShortcut& shortcut() { return shortcut_; }
    // From here on the shortcut's key-up starts or stops a session.
    void toggleSessions();

private:
    AppModel& model_;
    UserDefaultsShortcutStore store_;
    GlobalShortcut shortcut_;
};

} // namespace tarnel
