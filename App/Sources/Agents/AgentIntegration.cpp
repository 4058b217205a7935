/*
 * Connects coding agents to the application through hook entries in each agent's own settings
 * file. Each operation builds a fresh HookSettingsFile from the agent's settings path, an
 * installer aimed at the relay command's path, and a backups folder under the support directory.
 * Connecting first copies the bundled relay command into place. After every connect or disconnect,
 * refresh rereads each agent's connection state into connections_.
 */
#include "Agents/AgentIntegration.h"

#include "Agents/RelayToolInstall.h"
#include "Hooks/HookInstaller.h"
#include "Logging/LogCategories.h"
#include "Texts/Common.h"
#include "Users/UserFolders.h"

#include <algorithm>
#include <unistd.h>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::agents;

// Where an agent keeps the file with its hooks: the folder its own variable names when that is
// set (the agent then reads nothing from the home folder), else its folder in the home folder.
struct SettingsLocation {
    const char* folderVariable;
    std::string_view folderInHome;
    std::string_view fileName;
};

SettingsLocation settingsLocation(AgentKind agent) {
    // Claude Code's location is the fallback after the switch, so any kind the switch does not
    // name also gets it.
    switch (agent) {
    case AgentKind::claudeCode:
        break;
    case AgentKind::codex:
        return {"CODEX_HOME", ".codex", "hooks.json"};
    }
    return {"CLAUDE_CONFIG_DIR", ".claude", "settings.json"};
}

bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; either case gives
    // false.
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

AgentIntegration::AgentIntegration(std::filesystem::path home,
                                   std::filesystem::path supportDirectory,
                                   std::string relayToolName,
                                   std::optional<std::filesystem::path> bundledTool,
                                   const WallClock& clock, Logger& logger,
                                   std::shared_ptr<const HookFileSystem> fileSystem)
    : home_(std::move(home)), supportDirectory_(std::move(supportDirectory)),
      relayToolName_(std::move(relayToolName)), bundledTool_(std::move(bundledTool)), clock_(clock),
      logger_(logger), fileSystem_(std::move(fileSystem)) {}

bool AgentIntegration::hasConnectedAgent() const {
    return std::ranges::any_of(connections(), [](const auto& entry) {
        return entry.second == HookSettingsFile::Connection::connected;
    });
}

std::filesystem::path AgentIntegration::settingsFile(AgentKind agent) const {
    const SettingsLocation location = settingsLocation(agent);
    // When the agent's variable names a folder, the file lies directly in it and the home folder
    // is ignored. For example, CODEX_HOME=/x gives /x/hooks.json.
    if (const auto folder = folderFromVariable(location.folderVariable)) {
        return std::filesystem::path(*folder) / location.fileName;
    }
    return home_ / location.folderInHome / location.fileName;
}

std::string AgentIntegration::preview(AgentKind agent) const {
    return hookFile(agent).installer().preview();
}

void AgentIntegration::prepare() {
    installCommand();
    refresh();
}

void AgentIntegration::refresh() {
    for (const auto agent : allAgentKinds) {
        const auto state = hookFile(agent).connection();
        // The state is read before modify is entered, and each agent is written in its own modify
        // call.
        connections_.modify([&](Connections& connections) { connections[agent] = state; });
    }
}

std::expected<void, HookSettingsFile::Failure> AgentIntegration::connect(AgentKind agent) {
    // The result starts as the not-installed failure, which stands when the command cannot be put
    // in place. The refresh below runs either way, so the map follows the files.
    std::expected<void, HookSettingsFile::Failure> result =
        std::unexpected(HookSettingsFile::Failure::relayToolNotInstalled);
    if (installCommand()) {
        result = hookFile(agent).connect(clock_.now());
    }
    refresh();
    return result;
}

std::expected<void, HookSettingsFile::Failure> AgentIntegration::disconnect(AgentKind agent) {
    // Disconnecting needs no installed command.
    auto result = hookFile(agent).disconnect(clock_.now());
    refresh();
    return result;
}

std::string AgentIntegration::userMessage(HookSettingsFile::Failure failure) const {
    if (failure == HookSettingsFile::Failure::relayToolNotInstalled) {
        return texts::relayToolNotInstalledIn(supportDirectory_.string());
    }
    return std::string(texts::message(failure));
}

bool AgentIntegration::installCommand() {
    std::error_code error;
    // Without the bundled copy nothing is copied, and success depends only on an executable file
    // already at the command path.
    if (!bundledTool_ || !std::filesystem::is_regular_file(*bundledTool_, error)) {
        logger_.log(LogLevel::error, kLogCategory, "Commande des hooks absente du bundle");
        // An earlier copy still serves the hooks.
        return isExecutableFile(commandURL());
    }
    // The folder also holds the backups of the agents' settings, so it is the user's alone.
    (void)fileSystem_->createFolders(supportDirectory_);
    if (auto installed = installRelayTool(*bundledTool_, commandURL()); !installed) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Copie de la commande des hooks impossible : " + installed.error());
        return false;
    }
    return true;
}

HookSettingsFile AgentIntegration::hookFile(AgentKind agent) const {
    HookInstaller installer = HookInstaller::forAgent(agent, commandURL(), relayToolName_);
    // The file object is built anew on every call, so no file state is kept between calls.
    return HookSettingsFile(settingsFile(agent), std::move(installer), supportDirectory_ / "hooks",
                            std::string(rawValue(agent)), fileSystem_);
}

} // namespace tarnel
