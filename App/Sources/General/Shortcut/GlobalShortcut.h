// The application's one global shortcut, `toggleSession`. Declaring it stores the initial
// combination (Ctrl+Alt+Super and the key typing "w") when the user defaults hold no entry; the
// key-up handler runs at each release of the stored combination; the settings page records, shows
// and clears the combination through it. Without a keyboard (no X display) or with a damaged entry
// there is no handler, and the rest of the application goes on.
#pragma once

#include "General/Shortcut/GlobalShortcutEntry.h"
#include "General/Shortcut/GlobalShortcutEntryStoring.h"
#include "General/Shortcut/GlobalShortcutKeyboard.h"
#include "General/Shortcut/GlobalShortcutRecorder.h"
#include "Logging/Logger.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnel {

class GlobalShortcut {
public:
    // Main thread only. `keyboard` may be null. The store and the logger must outlive this.
    GlobalShortcut(std::shared_ptr<GlobalShortcutKeyboard> keyboard,
                   GlobalShortcutEntryStoring& store, Logger& logger);
    ~GlobalShortcut();
    GlobalShortcut(const GlobalShortcut&) = delete;
    GlobalShortcut& operator=(const GlobalShortcut&) = delete;

    // Replaces the handler; an absent one releases the grab. A combination that cannot be grabbed
    // is logged once and leaves no handler.
    void setOnKeyUp(std::function<void()> handler);
    bool isGrabbed() const { return grabbed_; }

    // The combination in force: absent when removed, damaged, or there is no keyboard to use it.
    std::optional<ShortcutCombination> combination() const;
    // "Ctrl+Alt+Super+W" with the key as the current layout shows it; empty without a combination.
    std::string displayText() const;
    bool canRecord() const { return keyboard_ != nullptr; }

    // While recording, the combination is not grabbed, so its keys reach the recorder.
    void beginRecording();
    // A key pressed while recording (the platform's key code and modifier state, as the toolkit's
    // key event gives them); it begins the recording when none runs. A recorded or
    // cleared combination is stored and ends the recording, as does a cancel; a combination that
    // another application holds is refused and the recording goes on.
    RecorderOutcome recordKey(std::uint32_t xKeyCode, std::uint32_t xState);
    void endRecording();
    // Stores the removal: the shortcut stays off across launches until a new one is recorded.
    void clear();

private:
    void declare();
    void store(const StoredShortcut& shortcut);
    void regrab();
    void logGrabFailure(ShortcutGrabError error);

    std::shared_ptr<GlobalShortcutKeyboard> keyboard_;
    GlobalShortcutEntryStoring& store_;
    Logger& logger_;
    std::string key_;
    std::expected<StoredShortcut, ShortcutEntryError> stored_;
    std::function<void()> onKeyUp_;
    bool recording_ = false;
    bool grabbed_ = false;
    // Callbacks given to the keyboard hold this weakly.
    std::shared_ptr<GlobalShortcut*> self_;
};

} // namespace tarnel
