/*
 * Turns the raw user defaults into the application's typed settings, giving each read a default.
 * Reads fetch a value, check that it is data or a Boolean, and decode records. A value of the
 * wrong kind, or one that fails to decode, is logged once per key through a set shared by copies
 * and then replaced by the default. Writes encode and pass the value on. With no defaults, every
 * write succeeds without doing anything.
 */
#include "Model/Defaults/PreferencesStore.h"

#include <utility>

namespace tarnel {

namespace {

// The heat alarm is on until the user turns it off, unlike the other switches, which default to
// false.
constexpr bool kPlaysHeatAlarmDefault = true;

// A record's stored form; nothing when it cannot be encoded.
template <class Record>
std::optional<DefaultsValue> recordValue(const Record& record) {
    // A record whose encoding fails becomes nothing. store then refuses it without writing.
    auto bytes = record.encoded();
    return bytes ? std::optional<DefaultsValue>(DefaultsData{std::move(*bytes)}) : std::nullopt;
}

} // namespace

PreferencesStore::PreferencesStore(std::shared_ptr<UserDefaults> defaults, Logger* logger)
    : defaults_(std::move(defaults)), logger_(logger),
      reported_(std::make_shared<std::set<std::string, std::less<>>>()) {}

void PreferencesStore::reportUnusable(std::string_view key) const {
    // With no logger, nothing is recorded. With a logger, emplace succeeds only for a key not yet
    // reported.
    if (logger_ == nullptr || !reported_->emplace(key).second) {
        return;
    }
    logger_->log(LogLevel::error, kLogCategory,
                 "Préférence « " + std::string(key) +
                     " » illisible, valeur par défaut utilisée jusqu'à la prochaine écriture");
}

std::optional<std::string> PreferencesStore::recordBytes(std::string_view key) const {
    if (!defaults_) {
        return std::nullopt;
    }
    const auto stored = defaults_->value(key);
    if (!stored) {
        return std::nullopt;
    }
    // Any kind other than data is unusable for a record and is reported.
    if (const auto* data = std::get_if<DefaultsData>(&*stored)) {
        return data->bytes;
    }
    reportUnusable(key);
    return std::nullopt;
}

std::optional<bool> PreferencesStore::switchValue(std::string_view key) const {
    if (!defaults_) {
        return std::nullopt;
    }
    const auto stored = defaults_->value(key);
    if (!stored) {
        return std::nullopt;
    }
    // Text, numbers or data under a switch's key are reported and read as the default.
    if (const bool* on = std::get_if<bool>(&*stored)) {
        return *on;
    }
    reportUnusable(key);
    return std::nullopt;
}

SessionPreferences PreferencesStore::load() const {
    const auto bytes = recordBytes(kSessionPreferencesKey);
    if (!bytes) {
        return SessionPreferences::defaults();
    }
    auto decoded = SessionPreferences::decoded(*bytes);
    // The bytes are present but do not decode, so the default is used and the stored bytes stay as
    // they are.
    if (!decoded) {
        reportUnusable(kSessionPreferencesKey);
        return SessionPreferences::defaults();
    }
    return *decoded;
}

PreferencesStore::Saved PreferencesStore::store(std::string_view key,
                                                std::optional<DefaultsValue> value) {
    if (!defaults_) {
        return {};
    }
    if (!value) {
        // Refused before reaching the defaults, so the stored value stays unchanged.
        return std::unexpected(DefaultsWriteError::notWritten);
    }
    return defaults_->setValue(key, std::move(*value));
}

PreferencesStore::Saved PreferencesStore::save(const SessionPreferences& preferences) {
    return store(kSessionPreferencesKey, recordValue(preferences));
}

SessionSettings PreferencesStore::loadSettings() const {
    const auto bytes = recordBytes(kSessionSettingsKey);
    if (!bytes) {
        return SessionSettings::defaults();
    }
    auto decoded = SessionSettings::decoded(*bytes);
    if (!decoded) {
        reportUnusable(kSessionSettingsKey);
        return SessionSettings::defaults();
    }
    return *decoded;
}

PreferencesStore::Saved PreferencesStore::saveSettings(const SessionSettings& settings) {
    return store(kSessionSettingsKey, recordValue(settings));
}

bool PreferencesStore::playsHeatAlarm() const {
    return switchValue(kPlaysHeatAlarmKey).value_or(kPlaysHeatAlarmDefault);
}

PreferencesStore::Saved PreferencesStore::savePlaysHeatAlarm(bool on) {
    return store(kPlaysHeatAlarmKey, on);
}

bool PreferencesStore::showsRemainingTimeInMenuBar() const {
    return switchValue(kShowsRemainingTimeKey).value_or(false);
}

PreferencesStore::Saved PreferencesStore::saveShowsRemainingTimeInMenuBar(bool on) {
    return store(kShowsRemainingTimeKey, on);
}

bool PreferencesStore::didFinishOnboarding() const {
    // Without a store there is no first run to show.
    if (!defaults_) {
        // Returns true so that a missing store never shows the first-run flow.
        return true;
    }
    return switchValue(kDidFinishOnboardingKey).value_or(false);
}

PreferencesStore::Saved PreferencesStore::saveDidFinishOnboarding() {
    return store(kDidFinishOnboardingKey, true);
}

} // namespace tarnel
