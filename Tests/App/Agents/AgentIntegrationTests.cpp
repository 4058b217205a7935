/*
 * Exercises AgentIntegration against a temporary home, using a fake bundled relay tool, a fixed
 * clock and a logger that records messages. Each fixture-based test builds the integration over
 * paths inside one TemporaryFolder. It then drives refresh, prepare, connect and disconnect, and
 * inspects the files left on disk together with the cached connection states. The parameterised
 * suite checks that each agent's folder variable moves its settings file. The free-standing tests
 * call installRelayTool and findBundledRelayTool directly to cover atomic replacement and the
 * search order for the bundled tool.
 */
#include "Agents/AgentIntegration.h"
#include "Agents/RelayToolInstall.h"
#include "ScopedEnv.h"
#include "SocketTestSupport.h"
#include "Texts/Common.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using Connection = HookSettingsFile::Connection;
using test::ScopedEnv;
using test::TemporaryFolder;

constexpr std::string_view kToolName = "tarnel-agent";

class FixedClock final : public WallClock {
public:
    // Returns the same instant on every call, so anything the integration stamps with the time is
    // repeatable from run to run.
    Date now() const override { return dateFromUnixSeconds(1'768'473'000); }
};

// Any log call that is not an error in the "agents" category fails the current test; every message
// is kept so tests can check its exact text.
struct AgentsErrorLogger final : Logger {
    void log(LogLevel level, std::string_view category, std::string_view message) override {
        EXPECT_EQ(level, LogLevel::error);
        EXPECT_EQ(category, "agents");
        messages.emplace_back(message);
    }
    std::vector<std::string> messages;
};

// Reading a missing path yields an empty string rather than throwing, which the torn-copy check
// relies on to count a moment when the destination was absent.
std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Creates the parent folders, truncates any existing file, then applies the mode; the default
// owner_all gives 0700.
void writeFile(const fs::path& path, std::string_view bytes,
               fs::perms perms = fs::perms::owner_all) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, perms);
}

// If stat fails, the zero-filled struct is returned, so comparisons made on a missing path see all
// fields as zero.
struct stat statusOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status;
}

class AgentIntegrationTest : public ::testing::Test {
protected:
    // The constructor body runs after every member initialiser, so the integration already exists
    // when the bundled tool is written; the tool is given mode 0750 so tests can check that the
    // mode is carried over.
    AgentIntegrationTest() { writeFile(bundled, "#!/bin/sh\nexit 0\n", fs::perms(0750)); }

    AgentIntegration makeIntegration(std::optional<fs::path> tool) {
        return AgentIntegration(home, support, std::string(kToolName), std::move(tool), clock,
                                logger);
    }

    // The agents' own folder variables of whoever runs the tests must not move their files.
    ScopedEnv claudeFolder{"CLAUDE_CONFIG_DIR", std::nullopt};
    ScopedEnv codexFolder{"CODEX_HOME", std::nullopt};
    TemporaryFolder folder;
    fs::path home = folder.path() / "home";
    fs::path support = home / ".local/share/Tarnel";
    fs::path bundled = folder.path() / "prefix/libexec/tarnel/tarnel-agent";
    fs::path installed = support / "tarnel-agent";
    FixedClock clock;
    AgentsErrorLogger logger;
    // Declared last because members are built in declaration order: home, support, clock and
    // logger must exist before the integration takes them.
    AgentIntegration integration = makeIntegration(bundled);
};

TEST_F(AgentIntegrationTest, KnowsNothingBeforeTheFirstRefresh) {
    EXPECT_TRUE(integration.connections().empty());
    EXPECT_FALSE(integration.hasConnectedAgent());
}

// With neither agent folder present, refresh reports both agents as not found and must not create
// their folders.
TEST_F(AgentIntegrationTest, AgentsWithoutTheirFolderAreNotFound) {
    integration.refresh();
    EXPECT_EQ(integration.connections(),
              (AgentIntegration::Connections{{AgentKind::claudeCode, Connection::agentNotFound},
                                             {AgentKind::codex, Connection::agentNotFound}}));
    EXPECT_FALSE(integration.hasConnectedAgent());
    EXPECT_FALSE(fs::exists(home / ".claude"));
}

TEST_F(AgentIntegrationTest, NamesEachAgentsSettingsFile) {
    EXPECT_EQ(integration.settingsFile(AgentKind::claudeCode), home / ".claude/settings.json");
    EXPECT_EQ(integration.settingsFile(AgentKind::codex), home / ".codex/hooks.json");
    EXPECT_EQ(integration.commandURL(), installed);
}

// Checks the permission bits only: the copy keeps the bundled 0750, and the support folder is
// created as 0700.
TEST_F(AgentIntegrationTest, ConnectingInstallsTheToolAndHooksThatRunIt) {
    fs::create_directories(home / ".claude");
    ASSERT_TRUE(integration.connect(AgentKind::claudeCode).has_value());
    EXPECT_EQ(contents(installed), contents(bundled));
    EXPECT_EQ(statusOf(installed).st_mode & 0777, 0750u);
    EXPECT_EQ(statusOf(support).st_mode & 0777, 0700u);

    const auto settings = contents(home / ".claude/settings.json");
    // The hook command quotes the tool's path inside a JSON string, so the settings text holds
    // escaped quotes, for example \"/tmp/x/home/.local/share/Tarnel/tarnel-agent\" claude.
    const auto command = "\\\"" + installed.string() + "\\\" claude";
    EXPECT_NE(settings.find(command), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"timeout\": 5"), std::string::npos) << settings;
    EXPECT_NE(integration.preview(AgentKind::codex).find("\\\" codex"), std::string::npos);

    EXPECT_EQ(integration.connections().at(AgentKind::claudeCode), Connection::connected);
    EXPECT_EQ(integration.connections().at(AgentKind::codex), Connection::agentNotFound);
    EXPECT_TRUE(integration.hasConnectedAgent());
    EXPECT_TRUE(logger.messages.empty());
}

// Codex's hooks file cannot be parsed, so its state is modified, yet one connected agent is enough
// for hasConnectedAgent.
TEST_F(AgentIntegrationTest, OneConnectedAgentIsEnoughBesideAModifiedOne) {
    fs::create_directories(home / ".claude");
    writeFile(home / ".codex/hooks.json", "{ not json");
    ASSERT_TRUE(integration.connect(AgentKind::claudeCode).has_value());
    EXPECT_EQ(integration.connections().at(AgentKind::codex), Connection::modified);
    EXPECT_TRUE(integration.hasConnectedAgent());
}

// The tool is copied before the agent's folder is checked, so it is in place even though the
// connection fails.
TEST_F(AgentIntegrationTest, ConnectingAnAgentThatIsNotThereStillInstallsTheTool) {
    const auto result = integration.connect(AgentKind::codex);
    EXPECT_EQ(result, std::unexpected(HookSettingsFile::Failure::agentNotFound));
    EXPECT_TRUE(fs::exists(installed));
    EXPECT_EQ(integration.connections().at(AgentKind::codex), Connection::agentNotFound);
}

TEST_F(AgentIntegrationTest, AFailedDisconnectStillRefreshes) {
    fs::create_directories(home / ".claude");
    ASSERT_TRUE(integration.connect(AgentKind::claudeCode).has_value());
    writeFile(home / ".claude/settings.json", "{ edited by hand, broken");
    // The hand edit is not seen yet: connections are cached until the next refresh.
    EXPECT_EQ(integration.connections().at(AgentKind::claudeCode), Connection::connected);
    const auto result = integration.disconnect(AgentKind::claudeCode);
    EXPECT_EQ(result, std::unexpected(HookSettingsFile::Failure::unreadableSettings));
    EXPECT_EQ(integration.connections().at(AgentKind::claudeCode), Connection::modified);
}

// An unchanged inode and nanosecond mtime show that the second prepare neither replaced nor
// rewrote an identical copy. A copy whose contents differ is then overwritten and given the
// bundled mode again.
TEST_F(AgentIntegrationTest, AnIdenticalCopyIsLeftUntouchedAndADifferentOneReplaced) {
    integration.prepare();
    const auto first = statusOf(installed);
    integration.prepare();
    const auto second = statusOf(installed);
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(first.st_mtim.tv_nsec, second.st_mtim.tv_nsec);

    writeFile(installed, "an older tool", fs::perms(0600));
    integration.prepare();
    EXPECT_EQ(contents(installed), contents(bundled));
    EXPECT_EQ(statusOf(installed).st_mode & 0777, 0750u);
}

// With no bundled tool, prepare logs a single error and does not create the support folder, but
// both agents still get a connection entry.
TEST_F(AgentIntegrationTest, AToolMissingFromTheBundleIsLoggedAndNothingChanges) {
    auto withoutTool = makeIntegration(std::nullopt);
    withoutTool.prepare();
    EXPECT_EQ(logger.messages, std::vector<std::string>{"Commande des hooks absente du bundle"});
    EXPECT_FALSE(fs::exists(support));
    EXPECT_EQ(withoutTool.connections().size(), 2u);
}

TEST_F(AgentIntegrationTest, ConnectingWithoutAnyToolInPlaceReportsAFailure) {
    fs::create_directories(home / ".claude");
    // Points at a bundled path that does not exist, so no copy can be made and none exists yet at
    // the installed path.
    auto withoutTool = makeIntegration(folder.path() / "nowhere" / "tarnel-agent");
    EXPECT_EQ(withoutTool.connect(AgentKind::claudeCode),
              std::unexpected(HookSettingsFile::Failure::relayToolNotInstalled));
    EXPECT_FALSE(fs::exists(home / ".claude/settings.json"));
    EXPECT_EQ(withoutTool.connections().at(AgentKind::claudeCode), Connection::notConnected);

    // An earlier copy still serves the hooks.
    integration.prepare();
    EXPECT_TRUE(withoutTool.connect(AgentKind::claudeCode).has_value());
}

TEST_F(AgentIntegrationTest, AFailedCopyIsLoggedAndConnectingReportsIt) {
    fs::create_directories(home / ".claude");
    // A non-empty folder sitting at the tool's destination makes the copy fail.
    fs::create_directories(installed / "in the way"); // a folder where the tool should go
    const auto result = integration.connect(AgentKind::claudeCode);
    ASSERT_EQ(result, std::unexpected(HookSettingsFile::Failure::relayToolNotInstalled));
    // The sentence names the tool's folder, not the settings file, which was never touched.
    const std::string sentence = integration.userMessage(result.error());
    EXPECT_NE(sentence.find(support.string()), std::string::npos) << sentence;
    EXPECT_EQ(sentence.find("settings file"), std::string::npos) << sentence;
    // Failures other than a missing tool fall back to the plain text from texts::message.
    EXPECT_EQ(integration.userMessage(HookSettingsFile::Failure::writeFailed),
              texts::message(HookSettingsFile::Failure::writeFailed));
    ASSERT_EQ(logger.messages.size(), 1u);
    EXPECT_TRUE(logger.messages[0].starts_with("Copie de la commande des hooks impossible : "));
    // The log line must carry some detail after the fixed prefix, not just the prefix itself.
    EXPECT_GT(logger.messages[0].size(),
              std::string_view("Copie de la commande des hooks impossible : ").size());
    EXPECT_EQ(integration.connections().at(AgentKind::claudeCode), Connection::notConnected);
    // No temporary copy is left behind.
    for (const auto& entry : fs::directory_iterator(support)) {
        // Assumes temporary copies are named with the tool's name behind a leading dot; none may
        // remain after the failure.
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tarnel-agent"));
    }
}

// Each agent reads its hooks from the folder its own variable names when that is set, and then
// never from the home folder: connecting, the state shown and disconnecting all follow it.
struct AgentFolderCase {
    AgentKind agent;
    const char* variable;
    const char* fileName;
    const char* folderInHome;
};

class AgentFolderVariableTest : public AgentIntegrationTest,
                                public ::testing::WithParamInterface<AgentFolderCase> {
protected:
    // Lies outside home, so a file found there can only have been located through the variable.
    fs::path agentFolder = folder.path() / "elsewhere" / "agent";
};

TEST_P(AgentFolderVariableTest, TheAgentsVariableMovesItsSettingsFile) {
    const AgentFolderCase& c = GetParam();
    // The trailing slash must not change the resulting settings path.
    const ScopedEnv moved{c.variable, agentFolder.string() + "/"};
    const fs::path file = agentFolder / c.fileName;
    EXPECT_EQ(integration.settingsFile(c.agent), file);

    // An existing home folder must not count as the agent being present while the variable points
    // elsewhere.
    fs::create_directories(home / c.folderInHome); // a home folder the agent does not read
    integration.refresh();
    EXPECT_EQ(integration.connections().at(c.agent), Connection::agentNotFound);

    const std::string original = "{\n  \"model\": \"x\"\n}\n";
    writeFile(file, original);
    integration.refresh();
    EXPECT_EQ(integration.connections().at(c.agent), Connection::notConnected);
    ASSERT_TRUE(integration.connect(c.agent).has_value());
    // The hook command ends with a closing quote, a space and the agent's raw value, as in the
    // command checked by the Claude connect test.
    EXPECT_NE(contents(file).find("\" " + std::string(rawValue(c.agent))), std::string::npos);
    EXPECT_EQ(integration.connections().at(c.agent), Connection::connected);
    EXPECT_FALSE(fs::exists(home / c.folderInHome / c.fileName));

    ASSERT_TRUE(integration.disconnect(c.agent).has_value());
    // Disconnecting restores the original bytes exactly, including the other key and the final
    // newline.
    EXPECT_EQ(contents(file), original);
    EXPECT_EQ(integration.connections().at(c.agent), Connection::notConnected);
}

TEST_P(AgentFolderVariableTest, ARelativeOrEmptyValueIsIgnored) {
    const AgentFolderCase& c = GetParam();
    // Both the empty value and a relative path fall back to the folder inside home.
    for (const char* value : {"", "relative/folder"}) {
        const ScopedEnv ignored{c.variable, value};
        EXPECT_EQ(integration.settingsFile(c.agent), home / c.folderInHome / c.fileName) << value;
    }
}

// Each instance is named after the agent's raw value.
INSTANTIATE_TEST_SUITE_P(
    Agents, AgentFolderVariableTest,
    ::testing::Values(AgentFolderCase{AgentKind::claudeCode, "CLAUDE_CONFIG_DIR", "settings.json",
                                      ".claude"},
                      AgentFolderCase{AgentKind::codex, "CODEX_HOME", "hooks.json", ".codex"}),
    [](const auto& info) { return std::string(rawValue(info.param.agent)); });

// An install that wrote five seconds for Codex's closing hooks reads as connected, is rewritten
// with the shorter timeout by connecting again and is taken out whole by disconnecting.
TEST_F(AgentIntegrationTest, AnOlderCodexInstallIsRecognisedAndRetimed) {
    integration.prepare();
    // Builds the older file from the current preview: each "timeout": 3, which is 12 characters,
    // becomes "timeout": 5. The search resumes at the same offset, where the replaced text no
    // longer matches.
    const std::string older = [&] {
        std::string text = OrderedJSON::parse(integration.preview(AgentKind::codex))->formatted();
        for (std::size_t at = text.find("\"timeout\": 3"); at != std::string::npos;
             at = text.find("\"timeout\": 3", at)) {
            text.replace(at, 12, "\"timeout\": 5");
        }
        return text + "\n";
    }();
    ASSERT_EQ(older.find("\"timeout\": 3"), std::string::npos);
    writeFile(home / ".codex/hooks.json", older);
    integration.refresh();
    EXPECT_EQ(integration.connections().at(AgentKind::codex), Connection::connected);

    ASSERT_TRUE(integration.connect(AgentKind::codex).has_value());
    const std::string rewritten = contents(home / ".codex/hooks.json");
    EXPECT_EQ(rewritten, integration.preview(AgentKind::codex) + "\n");
    EXPECT_EQ(integration.connections().at(AgentKind::codex), Connection::connected);

    ASSERT_TRUE(integration.disconnect(AgentKind::codex).has_value());
    // Passes if disconnecting either removed the file or left it without any mention of the tool.
    EXPECT_FALSE(fs::exists(home / ".codex/hooks.json") &&
                 contents(home / ".codex/hooks.json").find("tarnel-agent") != std::string::npos);
    EXPECT_EQ(integration.connections().at(AgentKind::codex), Connection::notConnected);
}

// A reader thread keeps loading the destination while it is replaced 100 times. Anything other
// than the full old or full new contents, including an empty read of a missing file, counts as
// torn.
TEST(RelayToolInstall, HooksNeverSeeAMissingOrHalfWrittenTool) {
    TemporaryFolder folder;
    const auto older = folder.path() / "older";
    const auto newer = folder.path() / "newer";
    const auto destination = folder.path() / "tarnel-agent";
    writeFile(older, std::string(200'000, 'o'));
    writeFile(newer, std::string(300'000, 'n'));
    ASSERT_TRUE(installRelayTool(older, destination).has_value());

    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::thread hook([&] {
        while (!done) {
            const auto seen = contents(destination);
            if (seen != std::string(200'000, 'o') && seen != std::string(300'000, 'n')) {
                ++torn;
            }
        }
    });
    // Rounds alternate newer and older, so each install changes the contents and must report
    // copied. Round 99 installs older, so the final install of older finds it current.
    for (int round = 0; round < 100; ++round) {
        EXPECT_EQ(installRelayTool(round % 2 == 0 ? newer : older, destination),
                  RelayToolInstall::copied);
    }
    done = true;
    hook.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(installRelayTool(older, destination), RelayToolInstall::alreadyCurrent);
}

// With nothing present the lookup fails. A tool beside the executable in bin is found, but once
// the libexec/tarnel copy exists it is preferred.
TEST(RelayToolInstall, FindsTheToolBesideAnInstalledOrABuiltApplication) {
    TemporaryFolder folder;
    const auto prefix = folder.path() / "usr";
    EXPECT_EQ(findBundledRelayTool(prefix / "bin/tarnel", kToolName), std::nullopt);
    writeFile(prefix / "bin/tarnel-agent", "built");
    EXPECT_EQ(findBundledRelayTool(prefix / "bin/tarnel", kToolName), prefix / "bin/tarnel-agent");
    writeFile(prefix / "libexec/tarnel/tarnel-agent", "installed");
    EXPECT_EQ(findBundledRelayTool(prefix / "bin/tarnel", kToolName),
              prefix / "libexec/tarnel/tarnel-agent");
}

// A packager's libexec folder of another name (`-DCMAKE_INSTALL_LIBEXECDIR=lib`) is where the
// installed application looks, not libexec.
TEST(RelayToolInstall, FindsTheToolInTheLibexecFolderTheBuildWasConfiguredWith) {
    TemporaryFolder folder;
    const auto prefix = folder.path() / "usr";
    writeFile(prefix / "libexec/tarnel/tarnel-agent", "elsewhere");
    // The third argument is resolved from the executable's folder, bin, so "../lib/tarnel" means
    // usr/lib/tarnel, and the libexec copy is ignored.
    EXPECT_EQ(findBundledRelayTool(prefix / "bin/tarnel", kToolName, "../lib/tarnel"),
              std::nullopt);
    writeFile(prefix / "lib/tarnel/tarnel-agent", "installed");
    EXPECT_EQ(findBundledRelayTool(prefix / "bin/tarnel", kToolName, "../lib/tarnel"),
              prefix / "lib/tarnel/tarnel-agent");
}

} // namespace
} // namespace tarnel
