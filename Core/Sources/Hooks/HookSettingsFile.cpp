/*
 * Connects and disconnects one agent's settings file: the text is read through a HookFileSystem, a
 * HookInstaller adds or strips our hooks, and the result is written back with rewrite, which is
 * passed the text that was read. Before each edit, the prior text is copied to a timestamped
 * backup in the work directory's backups folder. connect also saves a record holding the text from
 * before and after the edit. disconnect compares the file with that record: if the file still
 * holds exactly what connect wrote, the earlier text is put back, or the file is removed if there
 * was none; otherwise only our hooks are stripped.
 */
#include "Hooks/HookSettingsFile.h"

#include "Hooks/HookText.h"

#include "JSON/OrderedJSON.h"
#include <array>
#include <chrono>
#include <cstdio>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using Failure = HookSettingsFile::Failure;

constexpr std::string_view kRecordExtension = ".json";
constexpr std::string_view kBackupsFolderName = "backups";
constexpr std::string_view kOriginalKey = "original";
constexpr std::string_view kWrittenKey = "written";

// The settings file's text: none when there is no file; an error when something is there that is
// not UTF-8 text we may read.
struct UnreadableFile {};

// A notFound read gives an empty optional. Every other read error, and bytes that fail the UTF-8
// check, give UnreadableFile.
std::expected<std::optional<std::string>, UnreadableFile> readText(const HookFileSystem& fileSystem,
                                                                   const fs::path& file) {
    auto bytes = fileSystem.read(file);
    if (!bytes) {
        if (bytes.error() == HookFileSystem::Error::notFound) {
            return std::nullopt;
        }
        return std::unexpected(UnreadableFile{});
    }
    if (!hooks::isValidUTF8(*bytes)) {
        return std::unexpected(UnreadableFile{});
    }
    return std::move(*bytes);
}

// Floors the instant to whole seconds, then splits it into the day and the time since midnight,
// giving the pattern YYYY-MM-DDTHH-MM-SSZ. This is 20 characters, so it fits the 32-byte buffer.
std::string isoUTCWithDashes(Date now) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(now);
    const auto days = floor<std::chrono::days>(seconds);
    const year_month_day date{days};
    const hh_mm_ss time{seconds - days};
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d-%02d-%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text.data();
}

} // namespace

HookSettingsFile::HookSettingsFile(fs::path file, HookInstaller installer, fs::path workDirectory,
                                   std::string name,
                                   std::shared_ptr<const HookFileSystem> fileSystem)
    : file_(std::move(file)), installer_(std::move(installer)),
      workDirectory_(std::move(workDirectory)), name_(std::move(name)),
      fileSystem_(std::move(fileSystem)) {}

fs::path HookSettingsFile::recordFile() const {
    // For name "x", the record file is "x.json" in the work directory.
    return workDirectory_ / (name_ + std::string(kRecordExtension));
}

fs::path HookSettingsFile::backupsFolder() const {
    return workDirectory_ / kBackupsFolderName;
}

std::string HookSettingsFile::backupName(Date now) const {
    // For name "x" and settings file "settings.json", the backup name is "x-settings.json-"
    // followed by the UTC stamp.
    return name_ + "-" + file_.filename().string() + "-" + isoUTCWithDashes(now);
}

bool HookSettingsFile::agentIsPresent() const {
    // The agent counts as present when the settings file's folder exists, even if the file itself
    // does not.
    return fileSystem_->exists(file_.parent_path());
}

HookSettingsFile::Connection HookSettingsFile::connection() const {
    if (!agentIsPresent()) {
        return Connection::agentNotFound;
    }
    const auto read = readText(*fileSystem_, file_);
    // A file that exists but cannot be read is handled here as if there were no file.
    const std::optional<std::string> text = read ? *read : std::nullopt;
    // Text that is not blank and does not parse is reported as modified before the installer sees
    // it.
    if (text && !hooks::isBlank(*text) && !OrderedJSON::parse(*text)) {
        return Connection::modified;
    }
    switch (installer_.state(text)) {
    case HookInstaller::State::notInstalled:
        return Connection::notConnected;
    case HookInstaller::State::installed:
        return Connection::connected;
    case HookInstaller::State::partial:
        return Connection::modified;
    }
    // Reached only for a State value outside the three handled cases.
    return Connection::notConnected;
}

std::expected<void, Failure> HookSettingsFile::connect(Date now) const {
    if (!agentIsPresent()) {
        return std::unexpected(Failure::agentNotFound);
    }
    const auto text = readText(*fileSystem_, file_);
    // A missing file passes this check; installing then builds the document from nothing.
    if (!text) {
        return std::unexpected(Failure::unreadableSettings);
    }
    const auto installed = installer_.installing(*text);
    if (!installed) {
        return std::unexpected(Failure::unreadableSettings);
    }
    // The backup comes first, and a failed backup stops the rewrite. With no prior text, backUp
    // only creates the folder.
    if (!backUp(*text, now) || !fileSystem_->rewrite(file_, *installed, *text)) {
        return std::unexpected(Failure::writeFailed);
    }
    OrderedJSON record = OrderedJSON::object();
    // The "original" key is left out when no file existed, and restore reads that absence as
    // "remove the file".
    if (*text) {
        record = record.setting(kOriginalKey, OrderedJSON::string(**text));
    }
    record = record.setting(kWrittenKey, OrderedJSON::string(*installed));
    if (!fileSystem_->write(recordFile(), record.formatted() + "\n",
                            HookFileSystem::Access::ownerOnly)) {
        return std::unexpected(Failure::writeFailed);
    }
    return {};
}

std::expected<void, Failure> HookSettingsFile::disconnect(Date now) const {
    const auto read = readText(*fileSystem_, file_);
    // A missing or unreadable file is left untouched and reported as success.
    if (!read || !*read) {
        return {}; // nothing we could give back or edit; the record stays for a later attempt
    }
    const std::string& text = **read;
    const auto record = readRecord();
    // Restoring needs a byte-for-byte match with what connect wrote. Any later edit by the agent
    // or the user sends the call to removeOurHooks instead, which keeps those edits.
    const auto result =
        record && record->written == text ? restore(*record, text) : removeOurHooks(text, now);
    if (result) {
        (void)fileSystem_->remove(recordFile()); // a stale record is harmless: it no longer matches
    }
    return result;
}

std::expected<void, Failure> HookSettingsFile::restore(const Record& record,
                                                       std::string_view current) const {
    // No original means connect created the file. It is re-read, and removed only if it still
    // equals `current`.
    if (!record.original) {
        // Checked once more just before removing: a file the agent rewrote meanwhile is kept.
        const auto now = readText(*fileSystem_, file_);
        if (now && !*now) {
            return {}; // already gone
        }
        if (!now || **now != current) {
            return std::unexpected(Failure::writeFailed);
        }
        const auto removed = fileSystem_->remove(file_);
        // A file that vanished between the check and the removal still counts as removed.
        if (!removed && removed.error() != HookFileSystem::Error::notFound) {
            return std::unexpected(Failure::writeFailed);
        }
        return {};
    }
    // The text from before connecting may itself have held hooks of ours (an older connection, or
    // one from another install path); giving it back as it was would leave the agent connected.
    std::string text = *record.original;
    if (installer_.holdsOurs(text)) {
        // If the original cannot be edited, it is written back unchanged.
        text = installer_.uninstalling(text).value_or(text);
    }
    if (!fileSystem_->rewrite(file_, text, current)) {
        return std::unexpected(Failure::writeFailed);
    }
    return {};
}

std::expected<void, Failure> HookSettingsFile::removeOurHooks(std::string_view text,
                                                              Date now) const {
    const auto uninstalled = installer_.uninstalling(text);
    if (!uninstalled) {
        return std::unexpected(Failure::unreadableSettings);
    }
    // The current text is backed up before our hooks are stripped from it.
    if (!backUp(text, now) || !fileSystem_->rewrite(file_, *uninstalled, text)) {
        return std::unexpected(Failure::writeFailed);
    }
    return {};
}

std::expected<void, HookFileSystem::Error>
HookSettingsFile::backUp(std::optional<std::string_view> text, Date now) const {
    // The backups folder is created even when there is no text to save. A failure to create it is
    // returned as is.
    if (auto created = fileSystem_->createFolders(backupsFolder()); !created) {
        return created;
    }
    if (!text) {
        return {};
    }
    return fileSystem_->write(backupsFolder() / backupName(now), *text,
                              HookFileSystem::Access::ownerOnly);
}

std::optional<HookSettingsFile::Record> HookSettingsFile::readRecord() const {
    const auto bytes = fileSystem_->read(recordFile());
    if (!bytes) {
        return std::nullopt;
    }
    // Any read or parse failure yields no record, so disconnect strips our hooks instead of
    // restoring.
    const auto parsed = OrderedJSON::parse(*bytes);
    if (!parsed) {
        return std::nullopt;
    }
    const OrderedJSON* written = parsed->find(kWrittenKey);
    const OrderedJSON* original = parsed->find(kOriginalKey);
    if (written == nullptr || !written->stringValue()) {
        return std::nullopt;
    }
    Record record{std::nullopt, *written->stringValue()};
    // An absent or null "original" means no file existed before connecting. A non-string value
    // rejects the whole record.
    if (original != nullptr && !original->isNull()) {
        if (!original->stringValue()) {
            return std::nullopt;
        }
        record.original = original->stringValue();
    }
    return record;
}

} // namespace tarnel
