// The application's only persistence: the session preferences and settings records and three
// switches in the user defaults. Every read has a default, so a first launch, a damaged value or a
// missing store never stops the application; a damaged value stays in place until the next write
// of that value replaces it, and no key is ever removed.
#pragma once

#include "Logging/LogCategories.h"
#include "Logging/Logger.h"
#include "Model/Defaults/UserDefaults.h"
#include "Session/SessionPreferences.h"
#include "Session/SessionSettings.h"

#include <expected>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace tarnel {

class PreferencesStore {
public:
    static constexpr std::string_view kSessionPreferencesKey = "sessionPreferences";
    static constexpr std::string_view kSessionSettingsKey = "sessionSettings";
    static constexpr std::string_view kPlaysHeatAlarmKey = "playsHeatAlarm";
    static constexpr std::string_view kShowsRemainingTimeKey = "showsRemainingTimeInMenuBar";
    static constexpr std::string_view kDidFinishOnboardingKey = "didFinishOnboarding";
    static constexpr std::string_view kLogCategory = log_category::preferences;

    // Without user defaults (previews) every read gives its default and every write does nothing.
    // A value that cannot be used is said once per key in `logger`, which must outlive the store.
    explicit PreferencesStore(std::shared_ptr<UserDefaults> defaults, Logger* logger = nullptr);

    // Each write answers whether the value is now stored; the user defaults have logged why not.
    // Without user defaults a write succeeds: there is nothing the value could differ from.
    using Saved = std::expected<void, DefaultsWriteError>;

    SessionPreferences load() const;
    Saved save(const SessionPreferences& preferences);
    SessionSettings loadSettings() const;
    Saved saveSettings(const SessionSettings& settings);

    bool playsHeatAlarm() const;
    Saved savePlaysHeatAlarm(bool on);
    bool showsRemainingTimeInMenuBar() const;
    Saved saveShowsRemainingTimeInMenuBar(bool on);
    bool didFinishOnboarding() const;
    Saved saveDidFinishOnboarding();

    const std::shared_ptr<UserDefaults>& defaults() const { return defaults_; }

private:
    // The value is present and unusable: said once for this key.
    void reportUnusable(std::string_view key) const;
    std::optional<std::string> recordBytes(std::string_view key) const;
    std::optional<bool> switchValue(std::string_view key) const;
    // Stores `value` under `key`; an unencodable record (nothing) leaves the stored one in place.
    Saved store(std::string_view key, std::optional<DefaultsValue> value);

    std::shared_ptr<UserDefaults> defaults_;
    Logger* logger_;
    // Shared by copies, so that a value is reported once whatever copy reads it.
    std::shared_ptr<std::set<std::string, std::less<>>> reported_;
};

} // namespace tarnel
