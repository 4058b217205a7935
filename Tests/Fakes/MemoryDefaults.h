// User defaults held in memory, counting the writes of each key, for tests of what is stored when.
#pragma once

#include "Model/Defaults/UserDefaults.h"

#include <map>
#include <string>

namespace tarnel::test {

// Keeps values and per-key write counts in public maps so tests can set and inspect them directly,
// while refusesWrites and sound switch the store into its failure cases.
class MemoryDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> value(std::string_view key) const override {
        const auto found = values.find(key);
        return found != values.end() ? std::optional(found->second) : std::nullopt;
    }
    std::expected<void, DefaultsWriteError> setValue(std::string_view key,
                                                     DefaultsValue value) override {
        // The count rises before the refusal check, so a refused write still counts as one attempt
        // for writesOf.
        ++writes[std::string(key)];
        if (refusesWrites) {
            return std::unexpected(DefaultsWriteError::notWritten);
        }
        // insert_or_assign replaces an earlier value, so a key holds only its latest successful
        // write.
        values.insert_or_assign(std::string(key), std::move(value));
        return {};
    }
    bool isSound() const override { return sound; }

    int writesOf(std::string_view key) const {
        const auto found = writes.find(key);
        return found != writes.end() ? found->second : 0;
    }

    // std::less<> lets find take the std::string_view key without building a std::string.
    std::map<std::string, DefaultsValue, std::less<>> values;
    std::map<std::string, int, std::less<>> writes;
    bool refusesWrites = false;
    bool sound = true;
};

} // namespace tarnel::test
