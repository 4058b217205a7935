#include "General/Shortcut/GlobalShortcut.h"

namespace tarnel {
namespace {

constexpr std::string_view kLogCategory = "GlobalShortcut";

std::string_view describe(ShortcutGrabError error) {
    switch (error) {
    case ShortcutGrabError::keyNotOnKeyboard:
        return "its key has no place on this keyboard";
    case ShortcutGrabError::modifierNotOnKeyboard:
        return "one of its modifiers is not on this keyboard";
    case ShortcutGrabError::takenByAnotherApplication:
        return "another application already uses it";
    case ShortcutGrabError::connectionLost:
        return "the X connection was lost";
    }
    return "unknown failure";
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
        if (store_.isSound() && !store_.setEntry(key_, *entry)) {
            logger_.log(LogLevel::error, kLogCategory,
                        "The initial global shortcut was not stored");
        }
    }
    stored_ = entry ? GlobalShortcutEntry::decoded(*entry) : StoredShortcut{};
    if (!stored_ && keyboard_) {
        logger_.log(LogLevel::error, kLogCategory,
                    "The stored global shortcut is damaged (" +
                        std::string(GlobalShortcutEntry::describe(stored_.error())) +
                        "); the shortcut is off");
    }
}

void GlobalShortcut::setOnKeyUp(std::function<void()> handler) {
    onKeyUp_ = std::move(handler);
    regrab();
}

std::optional<ShortcutCombination> GlobalShortcut::combination() const {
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
        beginRecording();
    }
    auto outcome = GlobalShortcutRecorder::keyPressed(xKeyCode, xState, keyboard_->modifierMasks());
    if (const auto* recorded = std::get_if<RecorderOutcome::Recorded>(&outcome.value)) {
        // Trying the grab first tells a combination that another application holds.
        const auto tried = keyboard_->grab(recorded->combination, {});
        keyboard_->ungrab();
        if (!tried && tried.error() == ShortcutGrabError::takenByAnotherApplication) {
            return {RecorderOutcome::Refused{RecorderRefusal::takenByAnotherApplication}};
        }
        store(recorded->combination);
    } else if (std::holds_alternative<RecorderOutcome::Cleared>(outcome.value)) {
        store(std::nullopt);
    } else if (!std::holds_alternative<RecorderOutcome::Cancelled>(outcome.value)) {
        return outcome;
    }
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
        logger_.log(LogLevel::error, kLogCategory, "The global shortcut was not stored");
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
            const auto handler = (*self)->onKeyUp_;
            handler();
        }
    });
    grabbed_ = grabbed.has_value();
    if (!grabbed) {
        logGrabFailure(grabbed.error());
    }
}

void GlobalShortcut::logGrabFailure(ShortcutGrabError error) {
    logger_.log(LogLevel::error, kLogCategory,
                "The global shortcut " + displayText() +
                    " is off: " + std::string(describe(error)));
}

} // namespace tarnel
