// The one atomic file write and folder creation, on real files: the modes they promise whatever
// the umask, and that every failure (a refusal, a full disk, a file in the way) leaves the old file
// whole and no temporary behind.
#include "CaseName.h"
#include "Files/FileWriting.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using test::fileContents;
using test::permissionBits;
using Step = AtomicWriteFailure::Step;

// Everything in `folder` but the named file.
std::vector<std::string> othersIn(const fs::path& folder, const std::string& name) {
    // Passing an empty name lists every entry. directory_iterator order is unspecified, which is
    // why callers only compare against zero or one expected entry.
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != name) {
            others.push_back(entry.path().filename().string());
        }
    }
    return others;
}

// A umask for the length of a test: the modes promised must not depend on it.
class ScopedUmask {
public:
    // umask returns the previous mask, which the destructor restores. The mask is process-wide, so
    // it is kept to the block around the write.
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

struct ModeCase {
    std::string name;
    mode_t fileMode;
    mode_t folderMode;
    mode_t umask;
};
TARNEL_PRINTS_CASE_NAME(ModeCase)

class AtomicWriteModeTest : public ::testing::TestWithParam<ModeCase> {
protected:
    test::ScratchFolder scratch;
};

TEST_P(AtomicWriteModeTest, makesTheFoldersAndTheFileWithExactlyTheModesAskedFor) {
    const auto& mode = GetParam();
    const auto file = scratch.path() / "new" / "deeper" / "file.json";
    {
        const ScopedUmask umask(mode.umask);
        ASSERT_TRUE(writeFileAtomically(file, "{}\n",
                                        {.mode = mode.fileMode, .folderMode = mode.folderMode}));
    }
    EXPECT_EQ(fileContents(file), "{}\n");
    EXPECT_EQ(permissionBits(file), mode.fileMode);
    // Both newly made folders get folderMode, not only the innermost one.
    EXPECT_EQ(permissionBits(scratch.path() / "new"), mode.folderMode);
    EXPECT_EQ(permissionBits(file.parent_path()), mode.folderMode);
    // No temporary file is left beside the written file.
    EXPECT_EQ(othersIn(file.parent_path(), "file.json"), std::vector<std::string>{});
}

TEST_P(AtomicWriteModeTest, aWalkFollowingNoLinkMakesTheFoldersAndTheFileWithTheModesAskedFor) {
    const auto& mode = GetParam();
    const auto folder = scratch.path() / "new" / "deeper";
    {
        const ScopedUmask umask(mode.umask);
        const auto opened = openFolderFollowingNoLink(folder, mode.folderMode);
        // On failure the error is an errno value, printed through strerror.
        ASSERT_TRUE(opened) << std::strerror(opened.error());
        ASSERT_TRUE(
            writeFileAtomicallyIn(opened->get(), "file.json", "{}\n", {.mode = mode.fileMode}));
    }
    EXPECT_EQ(fileContents(folder / "file.json"), "{}\n");
    EXPECT_EQ(permissionBits(folder / "file.json"), mode.fileMode);
    EXPECT_EQ(permissionBits(scratch.path() / "new"), mode.folderMode);
    EXPECT_EQ(permissionBits(folder), mode.folderMode);
    EXPECT_EQ(othersIn(folder, "file.json"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AtomicWriteModeTest,
    ::testing::Values(ModeCase{"ownerOnlyUnderUsualUmask", 0600, 0700, 022},
                      ModeCase{"ownerOnlyUnderAUmaskTakingOwnerBits", 0600, 0700, 0277},
                      ModeCase{"ownerOnlyUnderAUmaskTakingOwnerReading", 0600, 0700, 0477},
                      ModeCase{"desktopEntryReadableByAll", 0644, 0700, 077},
                      ModeCase{"executableCopy", 0755, 0700, 022},
                      ModeCase{"folderOpenToAll", 0600, 0755, 077}),
    [](const auto& info) { return info.param.name; });

class AtomicWriteTest : public ::testing::Test {
protected:
    // Every test here starts with "old bytes" in the file, so each failure can check that the old
    // content survived.
    void SetUp() override { test::writeFileContents(file, "old bytes"); }

    test::ScratchFolder scratch;
    fs::path file = scratch.path() / "file.json";
};

TEST_F(AtomicWriteTest, foldersAlreadyThereKeepTheirMode) {
    // The scratch folder already exists, so the folder mode asked for applies only to folders the
    // write creates.
    fs::permissions(scratch.path(), fs::perms(0750));
    ASSERT_TRUE(writeFileAtomically(file, "new", {.folderMode = kOwnerOnlyFolderMode}));
    EXPECT_EQ(permissionBits(scratch.path()), 0750u);
    EXPECT_EQ(fileContents(file), "new");
}

TEST_F(AtomicWriteTest, aRefusalJustBeforeTheRenameLeavesTheOldFileAndNoTemporary) {
    bool asked = false;
    // mayReplace is asked before the rename; returning false is reported as Step::refused with
    // errno 0.
    const auto written = writeFileAtomically(file, "new", {.mayReplace = [&] {
                                                 asked = true;
                                                 return false;
                                             }});
    EXPECT_TRUE(asked);
    EXPECT_EQ(written, std::unexpected(AtomicWriteFailure{Step::refused, 0}));
    EXPECT_EQ(fileContents(file), "old bytes");
    EXPECT_EQ(othersIn(scratch.path(), "file.json"), std::vector<std::string>{});
}

TEST_F(AtomicWriteTest, aFailedPreparationLeavesTheOldFileAndNoTemporary) {
    // The hook sets errno and fails. The failure is reported at the content step carrying that
    // errno.
    const auto written = writeFileAtomically(file, "new", {.prepare = [](int) {
                                                 errno = EPERM;
                                                 return false;
                                             }});
    EXPECT_EQ(written, std::unexpected(AtomicWriteFailure{Step::content, EPERM}));
    EXPECT_EQ(fileContents(file), "old bytes");
    EXPECT_EQ(othersIn(scratch.path(), "file.json"), std::vector<std::string>{});
}

TEST_F(AtomicWriteTest, aFileWhereAFolderShouldBeFailsTheFolderStep) {
    // The path runs through an existing regular file, so making its parent fails with ENOTDIR,
    // both for the write and for createFolders called directly.
    const auto written =
        writeFileAtomically(file / "inside", "new", {.folderMode = kOwnerOnlyFolderMode});
    EXPECT_EQ(written, std::unexpected(AtomicWriteFailure{Step::folder, ENOTDIR}));
    EXPECT_EQ(createFolders(file / "inside"), std::unexpected(ENOTDIR));
    EXPECT_EQ(fileContents(file), "old bytes");
}

// Whoever may rename entries of a folder on the way could otherwise lead the walk anywhere.
TEST(OpenFolderFollowingNoLink, refusesALinkAnywhereOnTheWayAndMakesNothingBeyondIt) {
    // The link is either the final folder itself or a component above it, tried both with and
    // without making missing folders.
    for (const char* link : {"made", "above"}) {
        for (const bool makes : {false, true}) {
            SCOPED_TRACE(std::string(link) + (makes ? ", making missing folders" : ""));
            test::ScratchFolder scratch;
            const auto target = scratch.path() / "target";
            fs::create_directories(target / "made");
            // The link points at a real folder that holds "made", so following it would succeed.
            // The walk must instead fail with ENOTDIR and create nothing inside the target.
            fs::create_symlink(target, scratch.path() / link);
            const auto folder = link == std::string("made") ? scratch.path() / "made"
                                                            : scratch.path() / "above" / "made";

            const auto opened = openFolderFollowingNoLink(
                folder, makes ? std::optional<mode_t>{0700} : std::nullopt);

            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.error(), ENOTDIR);
            EXPECT_EQ(othersIn(target, ""), std::vector<std::string>{"made"});
            EXPECT_EQ(othersIn(target / "made", ""), std::vector<std::string>{});
        }
    }
}

TEST(AtomicWriteOnAFullDisk, failsAfterItsTemporaryExistedAndLeavesNothingBehind) {
    // A small filesystem may not be mountable here; the test is then skipped with the reason
    // given.
    auto disk = test::SmallTmpfs::mount();
    if (!disk) {
        GTEST_SKIP() << disk.error();
    }
    const auto file = (*disk)->path() / "file.json";
    ASSERT_TRUE(writeFileAtomically(file, "old bytes"));
    // Filling the disk leaves a ".filler" file, which is the only other entry expected afterwards.
    ASSERT_TRUE((*disk)->fill());

    // 10,000 bytes cannot fit on the filled disk, so the write fails with ENOSPC at the content
    // step and its temporary is removed.
    const auto written = writeFileAtomically(file, std::string(10'000, 'n'));

    EXPECT_EQ(written, std::unexpected(AtomicWriteFailure{Step::content, ENOSPC}));
    EXPECT_EQ(fileContents(file), "old bytes");
    EXPECT_EQ(othersIn((*disk)->path(), "file.json"), std::vector<std::string>{".filler"});
}

} // namespace
} // namespace tarnel
