/*
 * Checks how hook entries are connected to and disconnected from an agent's settings file in a
 * temporary home: Claude's settings.json, or Codex's hooks.json. Connecting backs up the existing
 * text, writes our entries and keeps a per-agent record file with the original and written text;
 * disconnecting gives the original back or takes only our entries out. The file system is the real
 * one, wrapped by FaultyFileSystem, which fails chosen operations or runs one foreign write at a
 * chosen moment. Table-driven cases check what is left on disk after each single failure and after
 * each race.
 */
#include "Agents/PosixHookFileSystem.h"
#include "HookTestSupport.h"
#include "Hooks/HookSettingsFile.h"

#include "JSON/OrderedJSON.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;
using Connection = HookSettingsFile::Connection;
using Failure = HookSettingsFile::Failure;
using Error = HookFileSystem::Error;

// 2026-03-02 09:05:07.900 UTC.
const Date kNow = dateFromUnixSeconds(1'772'442'307.9);
// About 92 seconds after kNow, so a step taken at kLater writes backups under a different name
// than connecting at kNow did.
const Date kLater = dateFromUnixSeconds(1'772'442'400.0);

// Keeps only the permission bits, dropping the file type. If stat fails, the failure is reported
// with the path and the mode reads as zero.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The real file system, except for the operations a test tells to fail.
class FaultyFileSystem final : public HookFileSystem {
public:
    // write covers both write() and rewrite(); exists() never faults.
    enum class Operation { read, write, remove, createFolders };
    struct Fault {
        Operation operation;
        std::string pathEnding; // the fault hits paths that end with this
        Error error = Error::failed;
    };

    // The first fault matching the operation and the path ending wins. Faults stay armed until the
    // test clears them.
    std::vector<Fault> faults;
    // Another program at work between our reading of the settings file and our writing of it:
    // runs once, just before the first operation on a path with this ending.
    struct Interference {
        Operation operation;
        std::string pathEnding;
        std::function<void()> action;
    };
    // Mutable because the const operations consume it on first use.
    mutable std::optional<Interference> interference;

    bool exists(const fs::path& path) const override { return real_.exists(path); }
    std::expected<std::string, Error> read(const fs::path& path) const override {
        if (auto fault = faultFor(Operation::read, path)) {
            return std::unexpected(*fault);
        }
        return real_.read(path);
    }
    std::expected<void, Error> write(const fs::path& path, std::string_view bytes,
                                     Access access) const override {
        if (auto fault = faultFor(Operation::write, path)) {
            return std::unexpected(*fault);
        }
        return real_.write(path, bytes, access);
    }
    // A rewrite fails under the same faults as a plain write.
    std::expected<void, Error> rewrite(const fs::path& path, std::string_view bytes,
                                       std::optional<std::string_view> current) const override {
        if (auto fault = faultFor(Operation::write, path)) {
            return std::unexpected(*fault);
        }
        return real_.rewrite(path, bytes, current);
    }
    std::expected<void, Error> remove(const fs::path& path) const override {
        if (auto fault = faultFor(Operation::remove, path)) {
            return std::unexpected(*fault);
        }
        return real_.remove(path);
    }
    std::expected<void, Error> createFolders(const fs::path& path) const override {
        if (auto fault = faultFor(Operation::createFolders, path)) {
            return std::unexpected(*fault);
        }

        return real_.createFolders(path);
    }

private:
    // The interference is taken out with exchange before its action runs, so it fires at most
    // once. Unless a fault also matches, the real operation then proceeds and sees whatever the
    // action wrote. Paths are matched by the ending of their string.
    std::optional<Error> faultFor(Operation operation, const fs::path& path) const {
        if (interference && interference->operation == operation &&
            path.string().ends_with(interference->pathEnding)) {
            std::exchange(interference, std::nullopt)->action();
        }
        for (const Fault& fault : faults) {
            if (fault.operation == operation && path.string().ends_with(fault.pathEnding)) {
                return fault.error;
            }
        }
        return std::nullopt;
    }

    PosixHookFileSystem real_;
};

// A temporary home folder with the support folder under it, as the application lays them out.
class HookSettingsFileTest : public ::testing::Test {
protected:
    // "codex" maps to .codex/hooks.json; every other name maps to Claude's settings.json.
    fs::path settingsPath(std::string_view agent) const {
        return agent == "codex" ? home / ".codex" / "hooks.json"
                                : home / ".claude" / "settings.json";
    }
    // Each call builds a fresh object sharing one file system, so whatever the tests observe
    // between calls has to come from disk.
    HookSettingsFile settings(std::string_view agent) const {
        return HookSettingsFile(settingsPath(agent), test::hookInstaller(agent, support),
                                support / "hooks", std::string(agent), fileSystem);
    }
    void writeSettings(std::string_view agent, std::string_view bytes) const {
        fs::create_directories(settingsPath(agent).parent_path());
        writeBytes(settingsPath(agent), bytes);
    }
    std::string settingsText(std::string_view agent) const {
        return readBytes(settingsPath(agent));
    }
    fs::path backupsFolder() const { return support / "hooks" / "backups"; }
    // Sorted for stable comparison; empty when the backups folder was never created.
    std::vector<std::string> backups() const {
        std::vector<std::string> names;
        if (fs::exists(backupsFolder())) {
            for (const auto& entry : fs::directory_iterator(backupsFolder())) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::ranges::sort(names);
        return names;
    }
    // Returns nullopt both when the record file is absent and when it does not parse.
    std::optional<OrderedJSON> record(std::string_view agent) const {
        const fs::path path = support / "hooks" / (std::string(agent) + ".json");
        if (!fs::exists(path)) {
            return std::nullopt;
        }
        auto parsed = OrderedJSON::parse(readBytes(path));
        return parsed ? std::optional(*parsed) : std::nullopt;
    }

    test::TemporaryFolder temp;
    fs::path home = temp.path() / "home";
    fs::path support = home / ".local" / "share" / "Tarnel";
    std::shared_ptr<FaultyFileSystem> fileSystem = std::make_shared<FaultyFileSystem>();
};

TEST_F(HookSettingsFileTest, BackupNamesCarryTheAgentTheFileAndTheUTCSecond) {
    // The time is written with dashes and a trailing Z, and the .9 fraction of kNow is dropped,
    // not rounded up.
    EXPECT_EQ(settings("claude").backupName(kNow), "claude-settings.json-2026-03-02T09-05-07Z");
    EXPECT_EQ(settings("codex").backupName(kNow), "codex-hooks.json-2026-03-02T09-05-07Z");
    EXPECT_EQ(settings("claude").recordFile(), support / "hooks" / "claude.json");
}

TEST_F(HookSettingsFileTest, WithoutTheAgentsFolderNothingIsTouched) {
    // No .claude folder: connect fails, disconnect succeeds doing nothing, and no folder at all is
    // created under home.
    EXPECT_EQ(settings("claude").connection(), Connection::agentNotFound);
    EXPECT_EQ(settings("claude").connect(kNow), std::unexpected(Failure::agentNotFound));
    EXPECT_TRUE(settings("claude").disconnect(kNow));
    EXPECT_FALSE(fs::exists(home)) << "not even the support folder is created";
}

TEST_F(HookSettingsFileTest, ConnectingCreatesAMissingFileAndDisconnectingRemovesIt) {
    fs::create_directories(home / ".claude");
    const HookSettingsFile claude = settings("claude");
    EXPECT_EQ(claude.connection(), Connection::notConnected);
    // With no file, connecting writes the installer's preview plus a newline, creates the backups
    // folder with no backup, and leaves "original" out of the record.
    ASSERT_TRUE(claude.connect(kNow));
    EXPECT_EQ(settingsText("claude"), claude.installer().preview() + "\n");
    EXPECT_EQ(modeOf(settingsPath("claude")), 0600);
    EXPECT_EQ(claude.connection(), Connection::connected);
    EXPECT_TRUE(fs::is_directory(backupsFolder()));
    EXPECT_TRUE(backups().empty()) << "there was nothing to back up";
    ASSERT_TRUE(record("claude"));
    EXPECT_EQ(record("claude")->find("original"), nullptr);
    EXPECT_EQ(record("claude")->find("written")->stringValue(), settingsText("claude"));

    // Giving back a file that did not exist removes it but keeps the agent's folder and removes
    // the record.
    ASSERT_TRUE(claude.disconnect(kLater));
    EXPECT_FALSE(fs::exists(settingsPath("claude")));
    EXPECT_TRUE(fs::exists(home / ".claude"));
    EXPECT_FALSE(record("claude"));
    EXPECT_EQ(claude.connection(), Connection::notConnected);
}

TEST_F(HookSettingsFileTest, ABinaryFileIsLeftAsItIs) {
    // Not valid UTF-8. Unlike the unparsable file below, this reads as notConnected, disconnect is
    // a successful no-op, and the support folder is never created.
    const std::string binary = "{\"a\":\"\xC3\x28\"}";
    writeSettings("claude", binary);
    EXPECT_EQ(settings("claude").connection(), Connection::notConnected);
    EXPECT_EQ(settings("claude").connect(kNow), std::unexpected(Failure::unreadableSettings));
    EXPECT_TRUE(settings("claude").disconnect(kNow));
    EXPECT_EQ(settingsText("claude"), binary);
    EXPECT_FALSE(fs::exists(support));
}

TEST_F(HookSettingsFileTest, AFileThatDoesNotParseIsLeftAsItIs) {
    // A trailing comma. This reads as modified, and disconnect refuses as well as connect.
    const std::string broken = "{\n  \"model\": \"opus\",\n}\n";
    writeSettings("claude", broken);
    EXPECT_EQ(settings("claude").connection(), Connection::modified);
    EXPECT_EQ(settings("claude").connect(kNow), std::unexpected(Failure::unreadableSettings));
    EXPECT_EQ(settings("claude").disconnect(kNow), std::unexpected(Failure::unreadableSettings));
    EXPECT_EQ(settingsText("claude"), broken);
    EXPECT_TRUE(backups().empty());
}

TEST_F(HookSettingsFileTest, AFileOfTheWrongShapeIsLeftAsItIs) {
    // Valid JSON, but "hooks" is an array instead of an object: connect refuses and disconnect
    // leaves the bytes alone.
    const std::string wrongShape = "{\"hooks\": [\"not an object\"]}";
    writeSettings("codex", wrongShape);
    EXPECT_EQ(settings("codex").connection(), Connection::notConnected);
    EXPECT_EQ(settings("codex").connect(kNow), std::unexpected(Failure::unreadableSettings));
    EXPECT_TRUE(settings("codex").disconnect(kNow));
    EXPECT_EQ(settingsText("codex"), wrongShape);
}

TEST_F(HookSettingsFileTest, AnEmptyFileComesBackEmpty) {
    writeSettings("claude", "");
    const HookSettingsFile claude = settings("claude");
    ASSERT_TRUE(claude.connect(kNow));
    // Unlike the missing file, an empty file gets the preview without a trailing newline. An empty
    // backup is kept, and the record's original is "" rather than absent.
    EXPECT_EQ(settingsText("claude"), claude.installer().preview());
    EXPECT_EQ(backups(), std::vector<std::string>{claude.backupName(kNow)});
    EXPECT_EQ(readBytes(backupsFolder() / claude.backupName(kNow)), "");
    EXPECT_EQ(record("claude")->find("original")->stringValue(), "");
    ASSERT_TRUE(claude.disconnect(kLater));
    EXPECT_EQ(settingsText("claude"), "");
    EXPECT_EQ(backups().size(), 1u) << "giving the original back makes no backup";
}

TEST_F(HookSettingsFileTest, ChangesMadeAfterConnectingSurviveDisconnecting) {
    const std::string original = readBytes(test::hookFixture("claude-crlf.json"));
    writeSettings("claude", original);
    const HookSettingsFile claude = settings("claude");
    ASSERT_TRUE(claude.connect(kNow));
    // The agent adds a key of its own in front of everything.
    std::string changed = settingsText("claude");
    // Offset 3 falls after the opening brace and its CRLF, so the new key goes first with the
    // fixture's own line ending.
    changed.insert(3, "  \"theme\": \"dark\",\r\n");
    writeBytes(settingsPath("claude"), changed);

    ASSERT_TRUE(claude.disconnect(kLater));
    std::string expected = original;
    expected.insert(3, "  \"theme\": \"dark\",\r\n");
    EXPECT_EQ(settingsText("claude"), expected);
    // Disconnecting an edited file backs up the edited text, under the kLater name, before taking
    // our entries out.
    EXPECT_EQ(readBytes(backupsFolder() / claude.backupName(kLater)), changed);
    EXPECT_FALSE(record("claude"));
    EXPECT_EQ(claude.connection(), Connection::notConnected);
}

TEST_F(HookSettingsFileTest, HooksWeFindAtConnectingAreGoneAfterDisconnecting) {
    const std::string original = readBytes(test::hookFixture("claude-older-path.json"));
    writeSettings("claude", original);
    const HookSettingsFile claude = settings("claude");
    // The fixture already holds hooks of ours at an older path, so it reads as modified.
    // Disconnecting removes those too, giving the uninstalled fixture rather than the original.
    EXPECT_EQ(claude.connection(), Connection::modified);
    ASSERT_TRUE(claude.connect(kNow));
    EXPECT_EQ(record("claude")->find("original")->stringValue(), original);
    ASSERT_TRUE(claude.disconnect(kLater));
    EXPECT_EQ(settingsText("claude"),
              readBytes(test::hookFixture("claude-older-path.uninstalled.json")));
    EXPECT_EQ(claude.connection(), Connection::notConnected);
}

// The user's own hooks that merely carry the relay tool's name (a script named after it, a program
// whose name ends in it, an argument) are the user's: connecting still adds ours beside them, and
// disconnecting leaves every byte of theirs.
TEST_F(HookSettingsFileTest, HooksThatOnlyCarryOurNameStayTheUsers) {
    const std::string original = readBytes(test::hookFixture("claude-lookalikes.json"));
    writeSettings("claude", original);
    const HookSettingsFile claude = settings("claude");
    EXPECT_EQ(claude.connection(), Connection::notConnected);
    ASSERT_TRUE(claude.disconnect(kNow));
    EXPECT_EQ(settingsText("claude"), original) << "nothing of ours to take out";

    ASSERT_TRUE(claude.connect(kNow));
    EXPECT_EQ(claude.connection(), Connection::connected);
    const std::string connected = settingsText("claude");
    const auto parsed = OrderedJSON::parse(connected);
    ASSERT_TRUE(parsed);
    // For every event the installer hooks, our group is appended last in that event's array, after
    // the user's lookalikes.
    for (const std::string& event : claude.installer().events) {
        const OrderedJSON* groups = parsed->find("hooks")->find(event);
        ASSERT_NE(groups, nullptr) << event;
        EXPECT_EQ(groups->arrayElements()->back(), claude.installer().group(event))
            << "our hook runs on " << event << " too";
    }
    EXPECT_EQ(connected, claude.installer().installing(original));

    // The agent writes a key of its own, so disconnecting has to pick our hooks out of the text.
    std::string changed = connected;
    // This file uses LF line endings, so offset 2 falls right after "{\n".
    changed.insert(2, "  \"theme\": \"dark\",\n");
    writeBytes(settingsPath("claude"), changed);
    ASSERT_TRUE(claude.disconnect(kLater));
    std::string expected = original;
    expected.insert(2, "  \"theme\": \"dark\",\n");
    EXPECT_EQ(settingsText("claude"), expected);
    EXPECT_EQ(claude.connection(), Connection::notConnected);
}

TEST_F(HookSettingsFileTest, TwoConnectsInOneSecondLeaveOneBackupOfTheSecondsText) {
    writeSettings("claude", "{\"a\": 1}");
    const HookSettingsFile claude = settings("claude");
    ASSERT_TRUE(claude.connect(kNow));
    const std::string afterFirst = settingsText("claude");
    // The second connect in the same second overwrites the single backup, and the record's
    // original, with the text left by the first connect.
    ASSERT_TRUE(claude.connect(kNow));
    EXPECT_EQ(backups(), std::vector<std::string>{claude.backupName(kNow)});
    EXPECT_EQ(readBytes(backupsFolder() / claude.backupName(kNow)), afterFirst);
    EXPECT_EQ(record("claude")->find("original")->stringValue(), afterFirst);
}

TEST_F(HookSettingsFileTest, OurFilesAndFoldersAreTheUsersAlone) {
    writeSettings("codex", "{}");
    ::chmod(settingsPath("codex").c_str(), 0644);
    ASSERT_TRUE(settings("codex").connect(kNow));
    // The agent's own file keeps its 0644 mode, while everything we create is 0700 for folders and
    // 0600 for files.
    EXPECT_EQ(modeOf(settingsPath("codex")), 0644) << "the agent's file keeps its mode";
    EXPECT_EQ(modeOf(support), 0700);
    EXPECT_EQ(modeOf(support / "hooks"), 0700);
    EXPECT_EQ(modeOf(backupsFolder()), 0700);
    EXPECT_EQ(modeOf(support / "hooks" / "codex.json"), 0600);
    EXPECT_EQ(modeOf(backupsFolder() / settings("codex").backupName(kNow)), 0600);
}

TEST_F(HookSettingsFileTest, ALinkedSettingsFileStaysALink) {
    const fs::path target = home / "dotfiles" / "claude.json";
    fs::create_directories(target.parent_path());
    fs::create_directories(home / ".claude");
    writeBytes(target, "{\"model\": \"opus\"}\n");
    fs::create_symlink(target, settingsPath("claude"));
    ASSERT_TRUE(settings("claude").connect(kNow));
    // The link survives both steps, and the text behind it ends byte for byte as it started.
    EXPECT_TRUE(fs::is_symlink(settingsPath("claude")));
    EXPECT_EQ(settings("claude").connection(), Connection::connected);
    ASSERT_TRUE(settings("claude").disconnect(kLater));
    EXPECT_TRUE(fs::is_symlink(settingsPath("claude")));
    EXPECT_EQ(readBytes(target), "{\"model\": \"opus\"}\n");
}

TEST_F(HookSettingsFileTest, AFileThatCannotBeReadIsNeitherEditedNorBackedUp) {
    writeSettings("claude", "{}");
    // A read fault on the settings file: connect fails before anything under support is created,
    // and disconnect succeeds as a no-op.
    fileSystem->faults = {{FaultyFileSystem::Operation::read, "settings.json"}};
    EXPECT_EQ(settings("claude").connection(), Connection::notConnected);
    EXPECT_EQ(settings("claude").connect(kNow), std::unexpected(Failure::unreadableSettings));
    EXPECT_TRUE(settings("claude").disconnect(kNow));
    EXPECT_FALSE(fs::exists(support));
}

// Every agent and every real-world shaped file: connecting adds exactly our entries and
// disconnecting gives back every byte, while the other agent's file is never touched.
struct RoundTrip {
    const char* fixture;
    const char* agent;
};

class HookSettingsFileRoundTripTest : public HookSettingsFileTest,
                                      public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(HookSettingsFileRoundTripTest, DisconnectingGivesBackEveryByte) {
    const std::string agent = GetParam().agent;
    const std::string other = agent == "claude" ? "codex" : "claude";
    const std::string original =
        readBytes(test::hookFixture(std::string(GetParam().fixture) + ".json"));
    // The other agent's file has odd spacing and a 1.50, so any reparse or rewrite of it would
    // change its bytes.
    const std::string bystander = "{ \"untouched\" : 1.50 }";
    writeSettings(agent, original);
    writeSettings(other, bystander);
    const HookSettingsFile file = settings(agent);

    ASSERT_TRUE(file.connect(kNow));
    EXPECT_EQ(file.connection(), Connection::connected);
    EXPECT_EQ(settingsText(agent), file.installer().installing(original))
        << "connecting adds our entries and nothing else";
    // The backup holds exactly the text found before connecting.
    EXPECT_EQ(readBytes(backupsFolder() / file.backupName(kNow)), original);

    ASSERT_TRUE(file.disconnect(kLater));
    EXPECT_EQ(settingsText(agent), original);
    EXPECT_EQ(settingsText(other), bystander);
    EXPECT_FALSE(record(agent));
}

// Several fixtures run under both agents' file names. The name generator gives fixture_agent with
// dashes erased, since test names allow only letters, digits and underscores: "claude-typical"
// with "codex" becomes "claudetypical_codex".
INSTANTIATE_TEST_SUITE_P(
    Fixtures, HookSettingsFileRoundTripTest,
    ::testing::Values(RoundTrip{"claude-typical", "claude"}, RoundTrip{"claude-typical", "codex"},
                      RoundTrip{"claude-odd-spacing", "claude"},
                      RoundTrip{"claude-numbers-unicode", "claude"},
                      RoundTrip{"claude-crlf", "codex"}, RoundTrip{"claude-minified", "claude"},
                      RoundTrip{"claude-empty-hooks", "claude"},
                      RoundTrip{"claude-empty-object", "codex"}, RoundTrip{"codex-tabs", "codex"},
                      RoundTrip{"codex-tabs", "claude"}, RoundTrip{"claude-lookalikes", "claude"},
                      RoundTrip{"claude-lookalikes", "codex"}),
    [](const auto& info) {
        std::string name = std::string(info.param.fixture) + "_" + info.param.agent;
        std::erase(name, '-');
        return name;
    });

TEST_F(HookSettingsFileTest, ConnectingWritesTheGoldenText) {
    // The installer is built on the golden support folder, so the hook commands it writes match
    // the checked-in installed fixture; backups and the record still go under the temporary
    // support folder.
    const HookSettingsFile codex(settingsPath("codex"),
                                 test::hookInstaller("codex", test::kGoldenSupportFolder),
                                 support / "hooks", "codex", fileSystem);
    writeSettings("codex", readBytes(test::hookFixture("codex-tabs.json")));
    ASSERT_TRUE(codex.connect(kNow));
    EXPECT_EQ(settingsText("codex"), readBytes(test::hookFixture("codex-tabs.installed.json")));
}

// One operation on disk fails; the table says what the user is told and what is left.
enum class Step { connect, disconnectUnchanged, disconnectChanged, disconnectCreated };

struct FaultCase {
    const char* name;
    Step step;
    FaultyFileSystem::Operation operation;
    const char* pathEnding;
    std::optional<Failure> failure; // none: the step still succeeds
    bool settingsUnchanged;         // the settings file is as it was before the step
    // Whether the record file exists after the step.
    bool recordRemains;
};

// The text every fault and race case starts from when a file exists before connecting.
constexpr std::string_view kOriginal = "{\n  \"model\": \"opus\"\n}\n";

class HookSettingsFileStepTest : public HookSettingsFileTest {
protected:
    // Leaves Claude's settings where `step` starts from: the original file (or only its folder),
    // connected unless the step is the connecting itself, and edited by the user once connected
    // where the step says so.
    void prepareFor(const HookSettingsFile& claude, Step step, bool fileBefore) {
        if (fileBefore) {
            writeSettings("claude", kOriginal);
        } else {
            // Only the folder exists, so connecting creates the settings file and disconnecting
            // has to remove it.
            fs::create_directories(home / ".claude");
        }
        if (step != Step::connect) {
            // Connected at kNow, so the step run at kLater backs up under a different name.
            ASSERT_TRUE(claude.connect(kNow));
        }
        if (step == Step::disconnectChanged) {
            std::string changed = settingsText("claude");
            // Offset 1 is just after the opening brace, so the user's key comes first.
            changed.insert(1, "\n  \"theme\": \"dark\",");
            writeBytes(settingsPath("claude"), changed);
        }
    }
};

class HookSettingsFileFaultTest : public HookSettingsFileStepTest,
                                  public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HookSettingsFileFaultTest, FailsSafely) {
    const FaultCase& testCase = GetParam();
    const HookSettingsFile claude = settings("claude");
    ASSERT_NO_FATAL_FAILURE(
        prepareFor(claude, testCase.step, testCase.step != Step::disconnectCreated));
    const std::optional<std::string> before =
        fs::exists(settingsPath("claude")) ? std::optional(settingsText("claude")) : std::nullopt;
    const auto recordBefore = record("claude");

    // Exactly one fault is armed, only for the step itself, and cleared before any check so that
    // reads and the retry work normally.
    fileSystem->faults = {{testCase.operation, testCase.pathEnding}};
    const auto result =
        testCase.step == Step::connect ? claude.connect(kLater) : claude.disconnect(kLater);
    fileSystem->faults.clear();

    if (testCase.failure) {
        EXPECT_EQ(result, std::unexpected(*testCase.failure)) << testCase.name;
    } else {
        EXPECT_TRUE(result) << testCase.name;
    }
    const std::optional<std::string> after =
        fs::exists(settingsPath("claude")) ? std::optional(settingsText("claude")) : std::nullopt;
    EXPECT_EQ(after == before, testCase.settingsUnchanged) << testCase.name;
    EXPECT_EQ(record("claude").has_value(), testCase.recordRemains) << testCase.name;
    // A record that survives a failed disconnect must equal the one before it, so the retry still
    // knows the original.
    if (testCase.step != Step::connect && testCase.recordRemains) {
        EXPECT_EQ(record("claude"), recordBefore) << testCase.name;
    }
    if (testCase.failure && testCase.step != Step::connect) {
        // The next attempt, with the disk working again, still finishes the job.
        ASSERT_TRUE(claude.disconnect(kLater)) << testCase.name;
        EXPECT_EQ(claude.connection(), Connection::notConnected) << testCase.name;
    }
}

using Op = FaultyFileSystem::Operation;

// Backup files are matched by the ending "Z" of their names. When the record write fails on
// connect, the settings file has already been changed and no record exists. When the record cannot
// be read or removed, disconnect still succeeds and changes the settings file. Cases are named
// case0, case1 and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookSettingsFileFaultTest,
    ::testing::Values(FaultCase{"backups folder", Step::connect, Op::createFolders, "backups",
                                Failure::writeFailed, true, false},
                      FaultCase{"backup", Step::connect, Op::write, "Z", Failure::writeFailed, true,
                                false},
                      FaultCase{"settings", Step::connect, Op::write, "settings.json",
                                Failure::writeFailed, true, false},
                      FaultCase{"record", Step::connect, Op::write, "claude.json",
                                Failure::writeFailed, false, false},
                      FaultCase{"give back", Step::disconnectUnchanged, Op::write, "settings.json",
                                Failure::writeFailed, true, true},
                      FaultCase{"remove created", Step::disconnectCreated, Op::remove,
                                "settings.json", Failure::writeFailed, true, true},
                      FaultCase{"backup before editing", Step::disconnectChanged, Op::write, "Z",
                                Failure::writeFailed, true, true},
                      FaultCase{"edit", Step::disconnectChanged, Op::write, "settings.json",
                                Failure::writeFailed, true, true},
                      FaultCase{"record unreadable", Step::disconnectUnchanged, Op::read,
                                "claude.json", std::nullopt, false, false},
                      FaultCase{"record not removable", Step::disconnectUnchanged, Op::remove,
                                "claude.json", std::nullopt, false, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The agent writes its settings file while we are between reading and replacing it: its change
// is kept and we report a failed write, so that the user tries again on the new text.
struct RaceCase {
    const char* name;
    Step step;
    bool fileBefore;                       // a settings file before connecting
    FaultyFileSystem::Operation operation; // the moment the agent writes
    const char* pathEnding;
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const RaceCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class HookSettingsFileRaceTest : public HookSettingsFileStepTest,
                                 public ::testing::WithParamInterface<RaceCase> {};

TEST_P(HookSettingsFileRaceTest, AChangeMadeMeanwhileIsNeverOverwritten) {
    const RaceCase& testCase = GetParam();
    const HookSettingsFile claude = settings("claude");
    ASSERT_NO_FATAL_FAILURE(prepareFor(claude, testCase.step, testCase.fileBefore));
    const std::string agentsText = "{\n  \"model\": \"sonnet\"\n}\n";
    // The foreign write lands at the chosen operation: during connect, when the backups folder is
    // created after the settings have been read; during disconnect, when the record is read or the
    // backups folder is created.
    fileSystem->interference = {testCase.operation, testCase.pathEnding, [&] {
                                    writeBytes(settingsPath("claude"), agentsText);
                                }};
    const auto recordBefore = record("claude");

    const auto result =
        testCase.step == Step::connect ? claude.connect(kLater) : claude.disconnect(kLater);

    // An interference still present means the moment was never reached, and the case proved
    // nothing.
    EXPECT_FALSE(fileSystem->interference) << "the agent never got to write";
    EXPECT_EQ(result, std::unexpected(Failure::writeFailed));
    EXPECT_EQ(settingsText("claude"), agentsText);
    EXPECT_EQ(record("claude"), recordBefore);
    // Counts any entry in .claude other than settings.json, such as a temporary file left by a
    // write that was refused.
    const auto leftovers =
        std::ranges::count_if(fs::directory_iterator(home / ".claude"), [](const auto& entry) {
            return entry.path().filename() != "settings.json";
        });
    EXPECT_EQ(leftovers, 0) << "temporary files are cleaned up";
    // Trying again works on the agent's new text.
    ASSERT_TRUE(claude.connect(kLater));
    ASSERT_TRUE(claude.disconnect(kLater));
    EXPECT_EQ(settingsText("claude"), agentsText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HookSettingsFileRaceTest,
    ::testing::Values(
        RaceCase{"connectToFile", Step::connect, true, Op::createFolders, "backups"},
        RaceCase{"connectCreating", Step::connect, false, Op::createFolders, "backups"},
        RaceCase{"giveBack", Step::disconnectUnchanged, true, Op::read, "claude.json"},
        RaceCase{"removeCreated", Step::disconnectUnchanged, false, Op::read, "claude.json"},
        RaceCase{"takeOutOurs", Step::disconnectChanged, true, Op::createFolders, "backups"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel
