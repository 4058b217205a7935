// Connects the application to the coding agents: puts the relay tool at its fixed place in the
// support folder, knows each agent's settings file, adds and removes our hooks there, and keeps an
// observed map of each agent's connection state. Main thread only; the files are small and are
// read and written synchronously.
#pragma once

#include "AgentLine/AgentKind.h"
#include "Agents/PosixHookFileSystem.h"
#include "Hooks/HookFileSystem.h"
#include "Hooks/HookSettingsFile.h"
#include "Logging/Logger.h"
#include "Observation/Observable.h"
#include "Time/WallClock.h"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tarnel {

class AgentIntegration final {
public:
    using Connections = std::map<AgentKind, HookSettingsFile::Connection>;

    // `relayToolName` is the relay tool's file name (the identity's agent CLI name); `bundledTool`
    // the copy shipped with the application, absent when none was found. `clock` dates backups.
    AgentIntegration(std::filesystem::path home, std::filesystem::path supportDirectory,
                     std::string relayToolName, std::optional<std::filesystem::path> bundledTool,
                     const WallClock& clock, Logger& logger,
                     std::shared_ptr<const HookFileSystem> fileSystem =
                         std::make_shared<const PosixHookFileSystem>());

    // Observed; empty until the first refresh, then one entry per agent.
    const Connections& connections() const { return connections_.get(); }
    bool hasConnectedAgent() const;

    // The installed relay tool that the hooks run.
    std::filesystem::path commandURL() const { return supportDirectory_ / relayToolName_; }
    // Read anew every time: $CLAUDE_CONFIG_DIR or $CODEX_HOME, when set to an absolute path, moves
    // the agent's file out of the home folder.
    std::filesystem::path settingsFile(AgentKind agent) const;
    // The hooks that connecting would add, as the user sees them before confirming.
    std::string preview(AgentKind agent) const;

    // At launch: the relay tool put in place, then the connections read.
    void prepare();
    void refresh();
    // The connections are refreshed whether or not the change succeeded. Connecting fails with
    // relayToolNotInstalled, and writes no hooks, when the relay tool could not be put in place:
    // hooks that run nothing must not show as connected.
    std::expected<void, HookSettingsFile::Failure> connect(AgentKind agent);
    std::expected<void, HookSettingsFile::Failure> disconnect(AgentKind agent);

    // The sentence the user sees for a failure; the relay tool's one names the folder at fault.
    std::string userMessage(HookSettingsFile::Failure failure) const;

private:
    // Whether a relay tool is in place afterwards; failures are logged, never passed on.
    bool installCommand();
    HookSettingsFile hookFile(AgentKind agent) const;

    std::filesystem::path home_;
    std::filesystem::path supportDirectory_;
    std::string relayToolName_;
    std::optional<std::filesystem::path> bundledTool_;
    const WallClock& clock_;
    Logger& logger_;
    std::shared_ptr<const HookFileSystem> fileSystem_;
    Observable<Connections> connections_;
};

} // namespace tarnel
