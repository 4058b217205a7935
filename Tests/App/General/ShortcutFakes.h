// Stand-ins for the global shortcut's collaborators: user defaults kept in memory and a keyboard
// whose layout, grabs and key releases a test sets by hand.
#pragma once

#include "General/Shortcut/GlobalShortcutEntryStoring.h"
#include "General/Shortcut/GlobalShortcutKeyboard.h"

#include <map>
#include <string>

namespace tarnel::test {

class MemoryShortcutStore final : public GlobalShortcutEntryStoring {
public:
    std::optional<OrderedJSON> entry(std::string_view key) const override {
        const auto found = entries.find(std::string(key));
        if (found == entries.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    std::expected<void, ShortcutEntryWriteError> setEntry(std::string_view key,
                                                          const OrderedJSON& value) override {
        ++writes;
        if (refusesWrites) {
            return std::unexpected(ShortcutEntryWriteError::notWritten);
        }
        entries[std::string(key)] = value;
        return {};
    }
    bool isSound() const override { return sound; }

    std::map<std::string, OrderedJSON> entries;
    int writes = 0;
    bool refusesWrites = false;
    bool sound = true;
};

// The usual X modifier map: Alt on Mod1, NumLock on Mod2, Super on Mod4.
inline constexpr ShortcutModifierMasks kUsualMasks{1, 2, 4, 8, 64, 16};

class FakeShortcutKeyboard final : public GlobalShortcutKeyboard {
public:
    std::optional<int> inCurrentLayout(char32_t character) const override {
        return character == U'w' ? keyTypingW : std::nullopt;
    }
    std::string keyLabel(int keyCode) const override {
        return keyCode == keyTypingW.value_or(-1) ? "W" : "K" + std::to_string(keyCode);
    }
    ShortcutModifierMasks modifierMasks() const override { return kUsualMasks; }
    std::expected<void, ShortcutGrabError> grab(const ShortcutCombination& combination,
                                                std::function<void()> onRelease) override {
        ++grabAttempts;
        grabbed.reset();
        onRelease_ = {};
        if (refusal && (!refusedOnly || *refusedOnly == combination)) {
            return std::unexpected(*refusal);
        }
        grabbed = combination;
        onRelease_ = std::move(onRelease);
        return {};
    }
    void ungrab() override {
        grabbed.reset();
        onRelease_ = {};
    }
    // The grabbed combination's key is released.
    void releaseKey() const {
        if (onRelease_) {
            onRelease_();
        }
    }

    std::optional<int> keyTypingW = 13;
    std::optional<ShortcutGrabError> refusal;
    // With a refusal: only this combination is refused.
    std::optional<ShortcutCombination> refusedOnly;
    std::optional<ShortcutCombination> grabbed;
    int grabAttempts = 0;

private:
    std::function<void()> onRelease_;
};

} // namespace tarnel::test
