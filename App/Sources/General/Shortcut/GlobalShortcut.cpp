/*
 * Manages the global shortcut that toggles a session. Its combination comes from a store entry, is
 * grabbed on the keyboard while a key-up handler is set and no recording is running, and each
 * change is stored before it takes effect. regrab first releases any grab, then grabs again only
 * when there is a keyboard, a usable combination and a handler, and no recording. The grab
 * callback holds only a weak pointer to a shared cell that points at this object, so a key-up
 * after destruction finds the cell gone and does nothing.
 */
#include "General/Shortcut/GlobalShortcut.h"

#include "Logging/LogCategories.h"

namespace tarnel {
namespace {

constexpr std::string_view kLogCategory = log_category::globalShortcut;

// The final return covers values outside the enumeration.
std::string_view describe(ShortcutGrabError error) {
    switch (error) {
    case ShortcutGrabError::keyNotOnKeyboard:
        return "sa touche n'existe pas sur ce clavier";
    case ShortcutGrabError::modifierNotOnKeyboard:
        return "un de ses modificateurs manque sur ce clavier";
    case ShortcutGrabError::takenByAnotherApplication:
        return "une autre application l'utilise déjà";
    case ShortcutGrabError::connectionLost:
        return "la connexion au serveur X est perdue";
    }
    return "échec inconnu";
}

} // namespace

GlobalShortcut::GlobalShortcut(std::shared_ptr<GlobalShortcutKeyboard> keyboard,
                               GlobalShortcutEntryStoring& store, Logger& logger)
    : keyboard_(std::move(keyboard)), store_(store), logger_(logger),
      key_(GlobalShortcutEntry::key(kToggleSessionShortcutName)), stored_(StoredShortcut{}),
      self_(std::make_shared<GlobalShortcut*>(this)) {
    declare();
}

GlobalShortcut::~GlobalShortcut() {
    if (grabbed_) {
        // Releases the grab so the keyboard holds no callback into a destroyed object.
        keyboard_->ungrab();
    }
}

void GlobalShortcut::declare() {
    auto entry = store_.entry(key_);
    // Without a keyboard the layout is unknown: the initial entry waits for a launch that has
    // one, instead of fixing the ANSI key for every later layout. It also waits for user defaults
    // that read: writing it would replace the user's unread settings with this one entry.
    if (!entry && keyboard_) {
        const auto initial = ShortcutCombination::initial(keyboard_->inCurrentLayout(U'w'));
        entry = GlobalShortcutEntry::encoded(initial);
        // A store that did not read is not written, yet the initial shortcut is still used for
        // this launch.
        if (store_.isSound() && !store_.setEntry(key_, *entry)) {
            logger_.log(LogLevel::error, kLogCategory, "Raccourci global initial non enregistré");
        }
    }
    stored_ = entry ? GlobalShortcutEntry::decoded(*entry) : StoredShortcut{};
    // Logged only where a keyboard exists, the same condition under which the shortcut could be
    // grabbed.
    if (!stored_ && keyboard_) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Raccourci global enregistré abîmé (" +
                        std::string(GlobalShortcutEntry::describe(stored_.error())) +
                        ") : raccourci désactivé");
    }
}

void GlobalShortcut::setOnKeyUp(std::function<void()> handler) {
    onKeyUp_ = std::move(handler);
    regrab();
}

std::optional<ShortcutCombination> GlobalShortcut::combination() const {
    // Without a keyboard there is no combination, even when one is stored.
    if (!keyboard_ || !stored_) {
        return std::nullopt;
    }
    return *stored_;
}

std::string GlobalShortcut::displayText() const {
    const auto current = combination();
    if (!current) {
        return {};
    }
    return GlobalShortcutRecorder::displayText(*current, keyboard_->keyLabel(current->keyCode));
}

void GlobalShortcut::beginRecording() {
    recording_ = true;
    regrab();
}

void GlobalShortcut::endRecording() {
    recording_ = false;
    regrab();
}

RecorderOutcome GlobalShortcut::recordKey(std::uint32_t xKeyCode, std::uint32_t xState) {
    if (!keyboard_) {
        return {RecorderOutcome::Refused{RecorderRefusal::keyNotSupported}};
    }
    if (!recording_) {
        // Starting a recording releases our own grab, so the keys being recorded reach the
        // recorder instead of toggling a session.
        beginRecording();
    }
    auto outcome = GlobalShortcutRecorder::keyPressed(xKeyCode, xState, keyboard_->modifierMasks());
    if (const auto* recorded = std::get_if<RecorderOutcome::Recorded>(&outcome.value)) {
        // Trying the grab first tells a combination that another application holds.
        const auto tried = keyboard_->grab(recorded->combination, {});
        keyboard_->ungrab();
        if (!tried && tried.error() == ShortcutGrabError::takenByAnotherApplication) {
            // Returns before endRecording, so recording continues and the user can try another
            // combination.
            return {RecorderOutcome::Refused{RecorderRefusal::takenByAnotherApplication}};
        }
        store(recorded->combination);
    } else if (std::holds_alternative<RecorderOutcome::Cleared>(outcome.value)) {
        store(std::nullopt);
    } else if (!std::holds_alternative<RecorderOutcome::Cancelled>(outcome.value)) {
        // Any other outcome is returned while recording continues.
        return outcome;
    }
    // Ending the recording grabs again, and the newly stored combination takes effect.
    endRecording();
    return outcome;
}

void GlobalShortcut::clear() {
    store(std::nullopt);
    regrab();
}

void GlobalShortcut::store(const StoredShortcut& shortcut) {
    // An entry that is not stored would be gone at the next start: the stored one stays in force.
    if (!store_.setEntry(key_, GlobalShortcutEntry::encoded(shortcut))) {
        logger_.log(LogLevel::error, kLogCategory, "Raccourci global non enregistré");
        return;
    }
    stored_ = shortcut;
}

void GlobalShortcut::regrab() {
    if (grabbed_) {
        keyboard_->ungrab();
        grabbed_ = false;
    }
    const auto current = combination();
    if (!current || !onKeyUp_ || recording_) {
        return;
    }
    const auto grabbed = keyboard_->grab(*current, [weak = std::weak_ptr(self_)] {
        if (const auto self = weak.lock(); self && (*self)->onKeyUp_) {
            // The handler is copied before the call, so a handler that replaces onKeyUp_ keeps
            // running on its own copy.
            const auto handler = (*self)->onKeyUp_;
            handler();
        }
    });
    // Records a failed grab, so the next regrab does not call ungrab for it.
    grabbed_ = grabbed.has_value();
    if (!grabbed) {
        logGrabFailure(grabbed.error());
    }
}

void GlobalShortcut::logGrabFailure(ShortcutGrabError error) {
    logger_.log(LogLevel::error, kLogCategory,
                "Raccourci global " + displayText() +
                    " désactivé : " + std::string(describe(error)));
}

} // namespace tarnel
