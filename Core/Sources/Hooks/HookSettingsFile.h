// One agent's settings file on disk: whether our hooks are in it, connecting (the hooks added after
// a backup, with a record of what was written) and disconnecting (the agent's own file given back,
// or exactly our hooks taken out of it).
#pragma once

#include "Hooks/HookFileSystem.h"
#include "Hooks/HookInstaller.h"
#include "Time/Date.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class HookSettingsFile {
public:
    enum class Connection { agentNotFound, notConnected, connected, modified };

    // relayToolNotInstalled: the relay tool the hooks run could not be put in its folder, so no
    // hooks were written; it is the folder, not the settings file, that needs the user's attention.
    enum class Failure { agentNotFound, unreadableSettings, writeFailed, relayToolNotInstalled };

    // `workDirectory` holds our records and backups of agents' files; `name` is the agent's short
    // name in their file names.
    HookSettingsFile(std::filesystem::path file, HookInstaller installer,
                     std::filesystem::path workDirectory, std::string name,
                     std::shared_ptr<const HookFileSystem> fileSystem);

    // Reads the file every time; never fails.
    Connection connection() const;

    // `now` names the backup.
    std::expected<void, Failure> connect(Date now) const;
    std::expected<void, Failure> disconnect(Date now) const;

    const std::filesystem::path& file() const { return file_; }
    const HookInstaller& installer() const { return installer_; }
    std::filesystem::path recordFile() const;
    std::filesystem::path backupsFolder() const;
    // The name of a backup made at `now`: the agent's name, the settings file's name and the UTC
    // time, with "-" for ":" so that every file system takes it.
    std::string backupName(Date now) const;

private:
    struct Record {
        std::optional<std::string> original; // absent when connecting created the file
        std::string written;
    };

    bool agentIsPresent() const;
    std::expected<void, HookFileSystem::Error> backUp(std::optional<std::string_view> text,
                                                      Date now) const;
    std::optional<Record> readRecord() const;
    std::expected<void, Failure> restore(const Record& record, std::string_view current) const;
    std::expected<void, Failure> removeOurHooks(std::string_view text, Date now) const;

    std::filesystem::path file_;
    HookInstaller installer_;
    std::filesystem::path workDirectory_;
    std::string name_;
    std::shared_ptr<const HookFileSystem> fileSystem_;
};

} // namespace tarnel
