/*
 * Exercises each adapter the helper engine relies on against the real platform: the file record
 * store in a temporary folder, the tool runner through /bin/sh, the logind inhibitor, power calls
 * and polkit over a private bus with mocked services, and the peer checks against /proc or a fake
 * /proc tree. The logind tests share a fixture that starts one private bus per test and reads back
 * the calls and inhibitors the mock saw. The peer tests connect a socketpair so the peer is this
 * very process, then point the verifier at a fake process folder they write. Editing one file in
 * that folder reaches one refusal path.
 */
#include "ClosedLid/ClosedLidHelperEngine.h"
#include "ClosedLidEngineFakes.h"
#include "FileRecordStore.h"
#include "HelperTestSupport.h"
#include "LogindSleepInhibitor.h"
#include "PeerVerifier.h"
#include "SystemPower.h"
#include "ToolRunner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using test::BusCaller;
using test::PrivateSystemBus;
using test::TemporaryFolder;

// The only entry the mock's inhibitor list may show while sleep is disabled; comparing the whole
// list against a one-element vector also catches a second inhibitor.
const char* const kLidInhibitor = "sleep:handle-lid-switch/block";

TEST(FileRecordStore, SavesIntoANewFolderReadableByItsOwnerOnly) {
    TemporaryFolder folder;
    FileRecordStore store{folder.file("state/Tarnel/closed-lid-state.json")};
    const SleepOverrideRecord first{false, dateFromReferenceSeconds(1.5)};
    const SleepOverrideRecord second{true, dateFromReferenceSeconds(2.5)};
    ASSERT_TRUE(store.save(first));
    // Saving twice checks that the second save replaces the first rather than adding to it.
    ASSERT_TRUE(store.save(second));
    struct stat info {};
    ASSERT_EQ(::stat(store.path().c_str(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type, so 0600 means owner read and write and nothing else.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The exact text is pinned: key order, no blanks, and appliedAt written as the 2.5 seconds
    // given.
    EXPECT_EQ(test::readFile(store.path()), R"({"originalSleepDisabled":true,"appliedAt":2.5})");
    EXPECT_EQ(store.load(), second);
    // Only the record itself may remain in its folder, so a leftover temporary raises the count
    // above one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder.file("state/Tarnel")},
                            std::filesystem::directory_iterator{}),
              1)
        << "a temporary file was left behind";
}

// The mode the helper's unit asks systemd to make the state folder with; absent when not read.
std::optional<unsigned> unitStateFolderMode() {
    std::ifstream unit{TARNEL_HELPER_SERVICE_TEMPLATE};
    constexpr std::string_view kKey = "StateDirectoryMode=";
    for (std::string line; std::getline(unit, line);) {
        if (line.starts_with(kKey)) {
            // systemd writes modes in octal, so the value is parsed in base 8:
            // "StateDirectoryMode=0700" gives 448, which equals a st_mode masked to 0700. A
            // non-numeric value makes stoul throw, which fails the test.
            return static_cast<unsigned>(std::stoul(line.substr(kKey.size()), nullptr, 8));
        }
    }
    // An unreadable unit file yields no lines and also ends here.
    return std::nullopt;
}

// Installed, systemd makes the state folder; without it the helper does, and the folder must be
// the same either way.
TEST(FileRecordStore, MakesEveryMissingFolderWithTheModeItsUnitAsksSystemdFor) {
    const auto unitMode = unitStateFolderMode();
    ASSERT_TRUE(unitMode) << "no StateDirectoryMode in " << TARNEL_HELPER_SERVICE_TEMPLATE;
    TemporaryFolder folder;
    FileRecordStore store{folder.file("state/Tarnel/closed-lid-state.json")};
    ASSERT_TRUE(store.save({false, dateFromReferenceSeconds(1)}));
    // The store makes both the parent and the inner folder here, so both must carry the unit's
    // mode.
    for (const char* made : {"state", "state/Tarnel"}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.file(made).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, *unitMode) << made;
    }
}

TEST(FileRecordStore, RemovingNothingSucceedsAndLoadsNothing) {
    TemporaryFolder folder;
    FileRecordStore store{folder.file("closed-lid-state.json")};
    // Removing when no file exists must report success, so a second remove after the first is also
    // a success.
    EXPECT_TRUE(store.remove());
    EXPECT_EQ(store.load(), std::nullopt);
    ASSERT_TRUE(store.save({false, dateFromReferenceSeconds(1)}));
    EXPECT_TRUE(store.remove());
    EXPECT_EQ(store.load(), std::nullopt);
}

TEST(FileRecordStore, DamagedFilesCountAsNoRecord) {
    TemporaryFolder folder;
    FileRecordStore store{folder.file("closed-lid-state.json")};
    // Three damaged forms: a record without appliedAt, truncated JSON, and a well-formed record
    // behind 100 000 leading blanks, which must also load as no record.
    for (const std::string& content :
         {std::string{R"({"originalSleepDisabled":true})"}, std::string{"{"},
          std::string(100'000, ' ') + R"({"originalSleepDisabled":true,"appliedAt":1})"}) {
        // The temporary stream truncates, writes and closes at the end of this statement, before
        // load reads the file.
        std::ofstream{store.path()} << content;
        EXPECT_EQ(store.load(), std::nullopt) << content.substr(0, 40);
    }
}

TEST(FileRecordStore, UnwritableFolderFailsTheSave) {
    TemporaryFolder folder;
    // A plain file named blocker sits where the store must make a folder, so the save cannot make
    // it.
    std::ofstream{folder.file("blocker")} << "a file where the folder should be";
    FileRecordStore store{folder.file("blocker/closed-lid-state.json")};
    const auto saved = store.save({false, dateFromReferenceSeconds(1)});
    ASSERT_FALSE(saved);
    // The failure's description must name the part of the path that failed.
    EXPECT_NE(saved.error().description.find("blocker"), std::string::npos);
}

// One parameterised run: name labels the instance, script goes to sh -c, and expected is the whole
// result, either the combined output or an error.
struct ToolCase {
    const char* name;
    std::string script;
    HelperResult<std::string> expected;
};

class RunTool : public testing::TestWithParam<ToolCase> {};

TEST_P(RunTool, ReportsStatusAndOutput) {
    // Running through sh -c lets one case write to both streams and choose its exit status.
    EXPECT_EQ(runTool("/bin/sh", {"-c", GetParam().script}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ToolRunner, RunTool,
    testing::Values(ToolCase{"Success", "printf 'out\\n'; printf 'err' >&2", "out\nerr"},
                    ToolCase{"FailureKeepsTheFinalLineFeed", "printf 'x\\n' >&2; exit 1",
                             std::unexpected(HelperError{HelperErrorKind::toolFailed, 1, "/bin/sh",
                                                         "x\n"})},
                    ToolCase{"InvalidUtf8IsReplaced", "printf 'a\\377b\\303'",
                             "a\xEF\xBF\xBD"
                             "b\xEF\xBF\xBD"}),
    [](const auto& info) { return info.param.name; });

TEST(ToolRunner, FailuresDescribeThemselvesAsTheToolDid) {
    const auto failed = runTool("/bin/sh", {"-c", "printf 'x\\n' >&2; exit 1"});
    ASSERT_FALSE(failed);
    // describe renders a failure as a fixed tool label, the status in parentheses and the captured
    // text, whichever program actually ran.
    EXPECT_EQ(describe(failed.error()), "pmset a échoué (1) : x\n");
    // A program that does not exist yields toolNotStarted, distinct from a tool that ran and
    // failed.
    const auto missing = runTool("/nonexistent/shutdown", {"-h", "now"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, HelperErrorKind::toolNotStarted);
}

TEST(ToolRunner, AHungToolIsStopped) {
    // exec makes sleep replace the shell, so the process stopped after the 200ms timeout is the
    // one that hangs.
    const auto hung = runTool("/bin/sh", {"-c", "exec sleep 30"}, 200ms);
    ASSERT_FALSE(hung);
    EXPECT_EQ(hung.error().kind, HelperErrorKind::toolTimedOut);
}

class LogindAdapters : public testing::Test {
protected:
    // Declaration order is construction order: the folder first, then the bus living in it, then
    // the caller taken from the bus.
    TemporaryFolder folder;
    PrivateSystemBus bus{folder};
    BusCaller caller = bus.caller();

    std::vector<std::string> logindCalls() {
        return caller.recordedCalls(test::kLogindService, test::kLogindPath);
    }
    // Replaces the mocked method so any call raises a D-Bus error with that name; "b" is the
    // argument signature registered for it.
    void makeLogindFail(const char* method) {
        ASSERT_TRUE(caller.addMockMethod(test::kLogindService, test::kLogindPath,
                                         test::kLogindManager, method, "b",
                                         "raise dbus.exceptions.DBusException('refused', "
                                         "name='org.freedesktop.login1.OperationInProgress')"));
    }
};

TEST_F(LogindAdapters, InhibitorIsHeldExactlyWhileSleepIsDisabled) {
    LogindSleepInhibitor inhibitor{bus.address(), "Tarnel"};
    // Nothing has been written yet, so sleep reads as allowed.
    EXPECT_EQ(inhibitor.readSleepDisabled(), false);
    ASSERT_TRUE(inhibitor.writeSleepDisabled(true));
    EXPECT_EQ(inhibitor.readSleepDisabled(), true);
    // A second true while already held must not take another inhibitor.
    ASSERT_TRUE(inhibitor.writeSleepDisabled(true));
    EXPECT_EQ(caller.inhibitors(), std::vector<std::string>{kLidInhibitor})
        << "a second write took a second inhibitor";
    ASSERT_TRUE(inhibitor.writeSleepDisabled(false));
    EXPECT_EQ(inhibitor.readSleepDisabled(), false);
    // The bus may see the lock drop only after some latency, hence polling for up to 5s.
    EXPECT_TRUE(test::eventually([&] { return caller.inhibitors().empty(); }, 5s));
}

// A record claiming that sleep was already disabled before the override (hand-made, foreign or
// restored from a backup) must not make restoring take the lock: no lease would ever release it.
class LogindRestoreTest : public LogindAdapters, public testing::WithParamInterface<bool> {};

// Whatever the record says about the original state, recovery must leave no lock and nothing
// applied, and a later enable and restore must still release the lock.
TEST_P(LogindRestoreTest, RestoringAlwaysReleasesTheInhibitor) {
    LogindSleepInhibitor inhibitor{bus.address(), "Tarnel"};
    test::FakeRecordStore store;
    store.saved = SleepOverrideRecord{.originalSleepDisabled = GetParam(), .appliedAt = {}};
    test::ManualLeaseClock clock;
    ClosedLidHelperEngine engine{inhibitor, store, clock};
    // A record is present, so recovery is expected to report that it acted.
    ASSERT_EQ(engine.recoverIfNeeded(), true);
    EXPECT_FALSE(inhibitor.isHeld());
    EXPECT_FALSE(engine.isApplied());

    ASSERT_TRUE(engine.enable());
    EXPECT_TRUE(inhibitor.isHeld());
    ASSERT_TRUE(engine.restore());
    EXPECT_FALSE(inhibitor.isHeld());
    EXPECT_TRUE(test::eventually([&] { return caller.inhibitors().empty(); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(RecordedOriginal, LogindRestoreTest, testing::Bool(),
                         [](const auto& info) {
                             // Names each instance after the recorded original.
                             return std::string(info.param ? "sleepDisabled" : "sleepAllowed");
                         });

TEST_F(LogindAdapters, DroppingTheHelperDropsTheInhibitor) {
    {
        // Scoped so the inhibitor is destroyed at the closing brace; the check after it shows
        // destruction alone releases the lock.
        LogindSleepInhibitor inhibitor{bus.address(), "Tarnel"};
        ASSERT_TRUE(inhibitor.writeSleepDisabled(true));
        EXPECT_EQ(caller.inhibitors(), std::vector<std::string>{kLidInhibitor});
    }
    EXPECT_TRUE(test::eventually([&] { return caller.inhibitors().empty(); }, 5s));
}

TEST_F(LogindAdapters, UnreachableLogindFailsTheWrite) {
    // No socket was ever made at this path, so the connection cannot be set up.
    LogindSleepInhibitor inhibitor{"unix:path=" + folder.file("no-bus"), "Tarnel"};
    const auto written = inhibitor.writeSleepDisabled(true);
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().description.empty());
    // A failed write leaves the inhibitor reading sleep as allowed.
    EXPECT_EQ(inhibitor.readSleepDisabled(), false);
}

TEST_F(LogindAdapters, SleepAndPowerOffGoThroughLogind) {
    // The shutdown tool does not exist, so power-off can succeed only through logind.
    SystemPower power{bus.address(), "/nonexistent/shutdown"};
    ASSERT_TRUE(power.sleepNow());
    ASSERT_TRUE(power.shutDown());
    const auto calls = logindCalls();
    // Only the presence of each call is checked, not order or count.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Suspend"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PowerOff"), calls.end());
}

TEST_F(LogindAdapters, RefusedSleepIsReportedAsAFailure) {
    makeLogindFail("Suspend");
    SystemPower power{bus.address(), "/nonexistent/shutdown"};
    const auto slept = power.sleepNow();
    ASSERT_FALSE(slept);
    // A refused Suspend is reported as the D-Bus error name, " : " and the message; unlike
    // power-off it has no fallback.
    EXPECT_EQ(describe(slept.error()), "org.freedesktop.login1.OperationInProgress : refused");
}

TEST_F(LogindAdapters, RefusedPowerOffFallsBackToTheShutdownTool) {
    makeLogindFail("PowerOff");
    const std::string marker = folder.file("shutdown-ran");
    const std::string tool = folder.file("shutdown");
    // The script writes its arguments to marker, showing how the fallback called it.
    std::ofstream{tool} << "#!/bin/sh\necho \"$@\" > " << marker << "\n";
    ::chmod(tool.c_str(), 0755);
    SystemPower power{bus.address(), tool};
    ASSERT_TRUE(power.shutDown());
    // The fallback passes "-h now".
    EXPECT_EQ(test::readFile(marker), "-h now\n");

    // The same script is rewritten to fail with status 3 and stderr "no", so a failing fallback
    // surfaces as a tool failure.
    std::ofstream{tool} << "#!/bin/sh\necho no >&2\nexit 3\n";
    const auto failed = power.shutDown();
    ASSERT_FALSE(failed);
    EXPECT_EQ(describe(failed.error()), "pmset a échoué (3) : no\n");
}

TEST_F(LogindAdapters, PolkitDecidesAndFailsClosed) {
    // The peer is this process, identified by pid, uid and its start time from /proc.
    const PeerProcess self{::getpid(), ::getuid(), *processStartTime("/proc", ::getpid())};
    PolkitAuthority authority{bus.address()};
    // Until the mock allows the action, the answer is no.
    EXPECT_FALSE(authority.isAuthorized(self, "com.vornstead.helper.control"));
    caller.allowPolkitActions({"com.vornstead.helper.control"});
    EXPECT_TRUE(authority.isAuthorized(self, "com.vornstead.helper.control"));
    EXPECT_FALSE(authority.isAuthorized(self, "another.action"));
    // An unreachable polkit also yields no.
    PolkitAuthority unreachable{"unix:path=" + folder.file("no-bus")};
    EXPECT_FALSE(unreachable.isAuthorized(self, "com.vornstead.helper.control"));
}

TEST(PeerVerifier, ReadsTheStartTimeOfAProcess) {
    const auto own = processStartTime("/proc", ::getpid());
    ASSERT_TRUE(own);
    EXPECT_GT(*own, 0u);
    // A start time is fixed for a process's life, so reading again gives the same value; pid 0 has
    // no /proc entry and yields nothing.
    EXPECT_EQ(processStartTime("/proc", ::getpid()), own);
    EXPECT_FALSE(processStartTime("/proc", 0));
}

TEST(PeerVerifier, ExecutablesInWritableFoldersAreNotTrusted) {
    // A relative path and a missing file are both refused.
    EXPECT_FALSE(isTrustedPath("relative/tarnel", ::getuid()));
    EXPECT_FALSE(isTrustedPath("/nonexistent/tarnel", ::getuid()));
    // A system tool: root's file in root's folders.
    EXPECT_TRUE(isTrustedPath("/usr/bin/env", ::getuid()));

    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool trusted;
    };
    // The folder sits inside a shared sticky folder such as /tmp, where builds often live.
    const Case cases[] = {
        {"private folder", 0700, 0755, true},
        {"folder writable by others", 0777, 0755, false},
        {"folder writable by its group", 0770, 0755, false},
        {"sticky folder of ours writable by others", 01777, 0755, true},
        {"file writable by others", 0700, 0757, false},
        {"sticky bit on the file itself", 0700, 01777, false},
    };
    const std::string shared = std::filesystem::temp_directory_path().string();
    struct stat sharedInfo {};
    ASSERT_EQ(::stat(shared.c_str(), &sharedInfo), 0);
    // Without the sticky bit on a world-writable temp folder, every case would be untrusted and
    // the table could not hold, so the test is skipped.
    if ((sharedInfo.st_mode & S_ISVTX) == 0 && (sharedInfo.st_mode & S_IWOTH) != 0) {
        GTEST_SKIP() << shared << " is writable by others without the sticky bit";
    }
    for (const Case& c : cases) {
        TemporaryFolder folder;
        const std::string file = folder.file("tarnel");
        std::ofstream{file} << "x";
        ::chmod(folder.path().c_str(), c.folderMode);
        ::chmod(file.c_str(), c.fileMode);
        // Each case gets a fresh folder inside the shared temp folder; the mode is reset to 0700
        // afterwards so the folder can be removed.
        EXPECT_EQ(isTrustedPath(file, ::getuid()), c.trusted) << c.name;
        ::chmod(folder.path().c_str(), 0700);
    }
}

// A process as a fake /proc shows it, checked over a real connection whose peer is this process.
class PeerVerifierOverFakeProc : public testing::Test {
protected:
    // Records each peer it is asked about and returns answer, so tests can see whether
    // authorization was reached at all.
    class FakeAuthority final : public PeerAuthority {
    public:
        bool answer = true;
        std::vector<PeerProcess> asked;
        bool isAuthorized(const PeerProcess& peer, const std::string&) override {
            asked.push_back(peer);
            return answer;
        }
    };

    static constexpr std::uint64_t kStartTime = 4242;
    // A command name with blanks and parentheses in it, as any process may choose.
    static constexpr const char* kTrickyName = "a) (b) c";
    // A system binary, so the fake exe link pointing at it passes the trusted-path check.
    const std::string kTrustedTool = "/usr/bin/env";

    TemporaryFolder folder;
    FakeAuthority authority;
    // Socketpair descriptors; ends[0] is verified, and its peer credentials are those of this
    // process.
    int ends[2] = {-1, -1};

    void SetUp() override {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        // The default entry matches this uid and the trusted tool, so each test changes only what
        // it means to break.
        writeProcess(::getuid(), kTrustedTool);
    }
    void TearDown() override {
        ::close(ends[0]);
        ::close(ends[1]);
    }

    std::string processFolder() const { return folder.file(std::to_string(::getpid())); }

    void writeProcess(uid_t effectiveUid, const std::string& executable) {
        std::filesystem::create_directories(processFolder());
        // The name holds ") (" and blanks, so only a reader that takes the name up to the last ')'
        // finds the later fields where they belong.
        std::string stat = std::to_string(::getpid()) + " (" + kTrickyName + ") S";
        // After the state in field 3, fields 4 through 21 are written as 0, so kStartTime lands in
        // field 22, the start time in /proc's stat layout.
        for (int field = 4; field < 22; ++field) {
            stat += " 0";
        }
        std::ofstream{processFolder() + "/stat"} << stat << ' ' << kStartTime << " 0 0\n";
        // The Uid line lists real, effective, saved and filesystem uids; the real one is
        // effectiveUid + 7, so reading the wrong column shows up as a different uid.
        std::ofstream{processFolder() + "/status"}
            << "Name:\tx\nUmask:\t0022\nUid:\t" << effectiveUid + 7 << '\t' << effectiveUid << '\t'
            << effectiveUid << '\t' << effectiveUid << "\nGid:\t0\t0\t0\t0\n";
        // create_symlink fails if the link exists, so a second writeProcess must remove the old
        // one first.
        std::filesystem::remove(processFolder() + "/exe");
        std::filesystem::create_symlink(executable, processFolder() + "/exe");
    }

    std::expected<void, PeerRefusal> verify() {
        // The policy names the expected executable, uid and action, and takes the fake folder as
        // the /proc root.
        PeerVerifier verifier{PeerPolicy{kTrustedTool, ::getuid(), "action", folder.path()},
                              authority};
        return verifier.verify(ends[0]);
    }
};

TEST_F(PeerVerifierOverFakeProc, AcceptsTheExpectedExecutableOnceAuthorized) {
    // Confirms the fake stat parses to kStartTime before relying on it.
    ASSERT_EQ(processStartTime(folder.path(), ::getpid()), kStartTime);
    EXPECT_TRUE(verify());
    ASSERT_EQ(authority.asked.size(), 1u);
    EXPECT_EQ(authority.asked[0].pid, ::getpid());
    EXPECT_EQ(authority.asked[0].uid, ::getuid());
    EXPECT_EQ(authority.asked[0].startTime, kStartTime);
}

TEST_F(PeerVerifierOverFakeProc, RefusesWhatIsNotTheAuthorizedApplication) {
    authority.answer = false;
    EXPECT_EQ(verify(), std::unexpected(PeerRefusal::notAuthorized));
    authority.answer = true;
    // Authorization is back to yes, so the executable mismatch is the only cause left.
    writeProcess(::getuid(), "/usr/bin/true-but-not-the-app");
    EXPECT_EQ(verify(), std::unexpected(PeerRefusal::wrongExecutable));
}

// The pid the socket reported now belongs to a process of another user: checking that one would
// hand its rights to whoever connected.
TEST_F(PeerVerifierOverFakeProc, RefusesAPidThatPassedToAnotherUser) {
    // The effective uid no longer matches the socket's, which is refused before the authority is
    // ever asked.
    writeProcess(::getuid() + 1, kTrustedTool);
    EXPECT_EQ(verify(), std::unexpected(PeerRefusal::processChanged));
    EXPECT_TRUE(authority.asked.empty());
    // Without a status file the process can no longer be read, which counts as gone.
    std::filesystem::remove(processFolder() + "/status");
    EXPECT_EQ(verify(), std::unexpected(PeerRefusal::processGone));
}

TEST(PeerVerifier, ReadsTheEffectiveUidOfAProcess) {
    // Checks that the effective uid is read, not the real one.
    EXPECT_EQ(processEffectiveUid("/proc", ::getpid()), ::geteuid());
    EXPECT_FALSE(processEffectiveUid("/proc", 0));
}

} // namespace
} // namespace tarnel
