/*
 * Checks, against real files in a temporary folder, how PosixHookFileSystem reads, writes,
 * rewrites, removes and creates folders. It covers the permission bits given to new and rewritten
 * files under each Access value, following symbolic links to their targets, and which Error each
 * failure is reported as. It also covers rewrite, which replaces a file only when it still holds
 * what the caller says it read. Each test gets a fresh TemporaryFolder and PosixHookFileSystem
 * from the fixture. ScopedUmask and entryModeOf let a test fix the process umask and inspect
 * permission bits.
 */
#include "Agents/PosixHookFileSystem.h"
#include "HookTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;
using Access = HookFileSystem::Access;
using Error = HookFileSystem::Error;

// Uses lstat, so a link reports its own mode rather than its target's. The mask 07777 drops the
// file-type bits and keeps permission, setuid, setgid and sticky bits. If lstat fails, the
// expectation records the failure and the zeroed struct yields 0.
mode_t entryModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets the process umask for one test; the widest one shows whether we set modes ourselves.
class ScopedUmask {
public:
    // umask returns the mask it replaces; keeping it lets the destructor put the process back as
    // it was.
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

class PosixHookFileSystemTest : public ::testing::Test {
protected:
    // Lists only the folder's direct children by name, sorted so that comparisons with literal
    // vectors do not depend on directory order.
    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    test::TemporaryFolder temp;
    PosixHookFileSystem fileSystem;
};

// With umask 0 nothing is masked off, so getting 0600 under both Access values shows the file
// system picks owner-only permission for new files itself.
TEST_F(PosixHookFileSystemTest, NewFilesAreTheUsersAloneWhateverTheUmask) {
    const ScopedUmask wide(0);
    ASSERT_TRUE(fileSystem.write(temp.path() / "settings.json", "{}", Access::keepExisting));
    ASSERT_TRUE(fileSystem.write(temp.path() / "record.json", "{}", Access::ownerOnly));
    EXPECT_EQ(entryModeOf(temp.path() / "settings.json"), 0600);
    EXPECT_EQ(entryModeOf(temp.path() / "record.json"), 0600);
    EXPECT_EQ(readBytes(temp.path() / "settings.json"), "{}");
}

// An existing 0640 file keeps its mode under keepExisting, while ownerOnly tightens an existing
// 0644 file to 0600.
TEST_F(PosixHookFileSystemTest, RewritingKeepsTheModeOfTheUsersFileButNotOfOurs) {
    const fs::path settings = temp.path() / "settings.json";
    const fs::path backup = temp.path() / "backup";
    writeBytes(settings, "old");
    writeBytes(backup, "old");
    ::chmod(settings.c_str(), 0640);
    ::chmod(backup.c_str(), 0644);
    ASSERT_TRUE(fileSystem.write(settings, "new", Access::keepExisting));
    ASSERT_TRUE(fileSystem.write(backup, "new", Access::ownerOnly));
    EXPECT_EQ(entryModeOf(settings), 0640);
    EXPECT_EQ(entryModeOf(backup), 0600);
    EXPECT_EQ(readBytes(settings), "new");
    EXPECT_EQ(entries(temp.path()), (std::vector<std::string>{"backup", "settings.json"}))
        << "no temporary file is left behind";
}

// The link's relative target "../dotfiles/claude.json" resolves from the link's own folder.
// Writing and removing act on the target and leave the link in place. Once the target is gone,
// read reports notFound and a later write creates the target again through the link.
TEST_F(PosixHookFileSystemTest, ALinkIsRewrittenAtItsTargetAndStaysALink) {
    fs::create_directories(temp.path() / "dotfiles");
    fs::create_directories(temp.path() / ".claude");
    const fs::path target = temp.path() / "dotfiles" / "claude.json";
    const fs::path link = temp.path() / ".claude" / "settings.json";
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0644);
    fs::create_symlink("../dotfiles/claude.json", link);
    ASSERT_TRUE(fileSystem.write(link, "new", Access::keepExisting));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(entryModeOf(target), 0644);
    ASSERT_TRUE(fileSystem.remove(link));
    EXPECT_TRUE(fs::is_symlink(link)) << "removal takes the target, never the link";
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(fileSystem.read(link), std::unexpected(Error::notFound));
    ASSERT_TRUE(fileSystem.write(link, "again", Access::keepExisting));
    EXPECT_EQ(readBytes(target), "again") << "a dangling link gets its target created";
}

// Two links naming each other never reach a file, and both write and read report failed rather
// than notFound.
TEST_F(PosixHookFileSystemTest, ALoopOfLinksIsAFailure) {
    fs::create_symlink("b", temp.path() / "a");
    fs::create_symlink("a", temp.path() / "b");
    EXPECT_EQ(fileSystem.write(temp.path() / "a", "x", Access::keepExisting),
              std::unexpected(Error::failed));
    EXPECT_EQ(fileSystem.read(temp.path() / "a"), std::unexpected(Error::failed));
}

// Only a missing entry gives notFound; a folder or a FIFO gives failed. Opening a FIFO with no
// writer can block, so this test would hang if read waited on it.
TEST_F(PosixHookFileSystemTest, ReadingTellsMissingFromUnreadable) {
    EXPECT_EQ(fileSystem.read(temp.path() / "missing"), std::unexpected(Error::notFound));
    EXPECT_EQ(fileSystem.read(temp.path()), std::unexpected(Error::failed));
    const fs::path pipe = temp.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(fileSystem.read(pipe), std::unexpected(Error::failed)) << "and does not block";
    EXPECT_EQ(fileSystem.remove(temp.path() / "missing"), std::unexpected(Error::notFound));
}

// A missing parent folder is not created by write, and the listing shows nothing was left behind.
TEST_F(PosixHookFileSystemTest, WritingIntoAMissingFolderFailsCleanly) {
    EXPECT_EQ(fileSystem.write(temp.path() / "none" / "f", "x", Access::ownerOnly),
              std::unexpected(Error::failed));
    EXPECT_TRUE(entries(temp.path()).empty());
}

// With umask 0, each created level of the path gets 0700 while the existing 0755 folder is
// untouched. Calling again on a path that already exists succeeds. A path running through a
// regular file fails.
TEST_F(PosixHookFileSystemTest, FoldersAreCreatedPrivateAndExistingOnesLeftAlone) {
    const ScopedUmask wide(0);
    const fs::path existing = temp.path() / "share";
    fs::create_directories(existing);
    ::chmod(existing.c_str(), 0755);
    ASSERT_TRUE(fileSystem.createFolders(existing / "Tarnel" / "hooks" / "backups"));
    EXPECT_EQ(entryModeOf(existing), 0755);
    EXPECT_EQ(entryModeOf(existing / "Tarnel"), 0700);
    EXPECT_EQ(entryModeOf(existing / "Tarnel" / "hooks"), 0700);
    EXPECT_EQ(entryModeOf(existing / "Tarnel" / "hooks" / "backups"), 0700);
    EXPECT_TRUE(fileSystem.createFolders(existing / "Tarnel" / "hooks" / "backups"));
    writeBytes(temp.path() / "file", "");
    EXPECT_EQ(fileSystem.createFolders(temp.path() / "file" / "sub"),
              std::unexpected(Error::failed));
    EXPECT_TRUE(fileSystem.exists(existing / "Tarnel"));
    EXPECT_FALSE(fileSystem.exists(existing / "nothing"));
}

// The third argument is the content the caller read, or nullopt for "the file was missing". A
// mismatch gives changed and leaves the file and folder as they were. A match replaces the content
// and keeps the 0640 mode. An expected empty string does not match a missing file.
TEST_F(PosixHookFileSystemTest, RewritingReplacesOnlyWhatTheCallerRead) {
    const fs::path settings = temp.path() / "settings.json";
    writeBytes(settings, "theirs");
    ::chmod(settings.c_str(), 0640);
    EXPECT_EQ(fileSystem.rewrite(settings, "ours", std::string_view("read")),
              std::unexpected(Error::changed));
    EXPECT_EQ(fileSystem.rewrite(settings, "ours", std::nullopt), std::unexpected(Error::changed))
        << "a file that appeared since is kept too";
    EXPECT_EQ(readBytes(settings), "theirs");
    EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"settings.json"})
        << "no temporary file is left behind";
    ASSERT_TRUE(fileSystem.rewrite(settings, "ours", std::string_view("theirs")));
    EXPECT_EQ(readBytes(settings), "ours");
    EXPECT_EQ(entryModeOf(settings), 0640);

    const fs::path fresh = temp.path() / "fresh.json";
    EXPECT_EQ(fileSystem.rewrite(fresh, "ours", std::string_view("")),
              std::unexpected(Error::changed))
        << "an empty file read is not a missing one";
    ASSERT_TRUE(fileSystem.rewrite(fresh, "ours", std::nullopt));
    EXPECT_EQ(readBytes(fresh), "ours");
}

} // namespace
} // namespace tarnel
