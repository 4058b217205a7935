// The global shortcut's stored entry kept in the application's user defaults: a text entry is kept
// as text and the Boolean of a removed shortcut as a Boolean, so the entry reads back as written.
#pragma once

#include "General/Shortcut/GlobalShortcutEntryStoring.h"
#include "Model/Defaults/UserDefaults.h"

#include <memory>

namespace tarnel {

class UserDefaultsShortcutStore final : public GlobalShortcutEntryStoring {
public:
    // Without user defaults nothing is read and every write is refused.
    explicit UserDefaultsShortcutStore(std::shared_ptr<UserDefaults> defaults)
        : defaults_(std::move(defaults)) {}

    std::optional<OrderedJSON> entry(std::string_view key) const override;
    std::expected<void, ShortcutEntryWriteError> setEntry(std::string_view key,
                                                          const OrderedJSON& value) override;
    bool isSound() const override { return defaults_ != nullptr && defaults_->isSound(); }

private:
    std::shared_ptr<UserDefaults> defaults_;
};

} // namespace tarnel
