// The user defaults as one JSON file, $XDG_CONFIG_HOME/Tarnel/defaults.json: an object whose
// members are the keys, text as strings, Booleans and numbers as themselves, data as
// {"data": "<base64>"}. Each write rewrites the whole file atomically with mode 0600 and keeps
// every other member as it was. A damaged file is read as empty, said once in the log and left
// alone until a write replaces it, which first keeps its bytes beside it; a file that could not be
// read at all is never replaced.
#pragma once

#include "Logging/LogCategories.h"
#include "Logging/Logger.h"
#include "Model/Defaults/UserDefaults.h"

#include "JSON/OrderedJSON.h"
#include <cstddef>
#include <expected>
#include <filesystem>
#include <set>
#include <string>

namespace tarnel {

class JSONDefaultsFile final : public UserDefaults {
public:
    // A file larger than this is not ours to parse: it reads as damaged.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr std::string_view kLogCategory = log_category::preferences;
    static constexpr std::string_view kFileName = "defaults.json";
    // Beside the file: the bytes of the last damaged file a write replaced.
    static constexpr std::string_view kDamagedSuffix = ".damaged";

    // `file` is the defaults file; its folder is created (mode 0700) by the first write. `logger`
    // must outlive the store.
    JSONDefaultsFile(std::filesystem::path file, Logger& logger);

    // The application's file under `configHome` ($XDG_CONFIG_HOME):
    // <configHome>/<appName>/defaults.json.
    static std::filesystem::path fileIn(const std::filesystem::path& configHome,
                                        std::string_view appName);

    std::optional<DefaultsValue> value(std::string_view key) const override;
    std::expected<void, DefaultsWriteError> setValue(std::string_view key,
                                                     DefaultsValue value) override;
    bool isSound() const override;

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path damagedCopy() const;

    // A value's JSON form, and back; a member of no known kind reads as absent. A value the file
    // cannot hold as it is (a number that is not finite, text that is not UTF-8) has no JSON form:
    // written, it would read back as something else.
    static std::optional<OrderedJSON> toJSON(const DefaultsValue& value);
    static std::optional<DefaultsValue> fromJSON(const OrderedJSON& json);

private:
    struct Reading {
        enum class State { absent, sound, damaged, unreadable };
        State state;
        // The file's object; empty unless the file is sound.
        OrderedJSON document = OrderedJSON::object();
        // Why the file is damaged or unreadable.
        std::string reason = {};
    };

    Reading read() const;
    // The document, with damage reported once and read as empty.
    OrderedJSON document() const;
    // Keeps the damaged file's bytes under `damagedCopy()`, replacing an older copy.
    std::expected<void, std::string> keepDamaged() const;

    std::filesystem::path file_;
    Logger& logger_;
    mutable bool reportedDamage_ = false;
    // Keys whose value is of no known kind, each said once.
    mutable std::set<std::string, std::less<>> reportedKeys_;
};

} // namespace tarnel
